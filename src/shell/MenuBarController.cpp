#include "shell/MenuBarController.h"

#include "core/SanCoordinator.h"
#include "shell/FontEngineCache.h"
#include "shell/MenuBarPopoverView.h"
#include "shell/PopoverPlacement.h"
#include "shell/TrayIconPainter.h"
#include "ui_kit/Appearance.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QMetaMethod>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace velmora {

MenuBarController::MenuBarController(SanCoordinator& coordinator, QObject* parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_tray(this)
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    m_monotonicMs = [started] { return started->elapsed(); };

    // No context menu: every click goes to the popover.
    connect(&m_tray, &QSystemTrayIcon::activated, this, &MenuBarController::handleActivation);
    refreshTitle();
    m_tray.show();
}

MenuBarController::~MenuBarController()
{
    delete m_popover.data();
}

void MenuBarController::refreshTitle()
{
    const TrayTitle next = TrayTitle::make(m_coordinator.currentSan(), m_coordinator.currentState());
    // The stable colour follows the desktop's light or dark scheme, so a scheme switch redraws too.
    const Appearance appearance = appearanceOf(nullptr);
    if (m_title == next && m_iconAppearance == appearance)
        return;
    m_iconAppearance = appearance;
    if (m_title != next)
        m_tray.setToolTip(next.text);
    m_title = next;
    m_tray.setIcon(QIcon(QPixmap::fromImage(TrayIconPainter::render(next, appearance))));
}

bool MenuBarController::isPopoverShown() const
{
    return m_popover && m_popover->isVisible();
}

void MenuBarController::handleActivation(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::DoubleClick: // the second click of a quick pair
        break;
    case QSystemTrayIcon::Unknown:
        return;
    }
    switch (m_gate.onTrayActivated(isPopoverShown(), m_monotonicMs())) {
    case PopoverToggleGate::Action::open:
        showPopover();
        break;
    case PopoverToggleGate::Action::close:
        closePopover();
        break;
    case PopoverToggleGate::Action::ignore:
        break;
    }
}

void MenuBarController::togglePopover()
{
    if (isPopoverShown())
        closePopover();
    else
        showPopover();
}

void MenuBarController::closePopover()
{
    if (m_popover)
        m_popover->close();
}

void MenuBarController::showPopover()
{
    // A fresh view on every opening; the previous one goes once it is closed.
    if (m_popover) {
        m_popover->close();
        m_popover->deleteLater();
    }
    auto* view = new MenuBarPopoverView(m_coordinator);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Gone with the main window closed: the faces it drew with go as well.
    connect(view, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [] { FontEngineCache::releaseUnusedWhenNothingShows(); });
    });
    connect(view, &MenuBarPopoverView::closedByOutsidePress, this,
            [this] { m_gate.noteOutsidePressClose(m_monotonicMs()); });
    connect(view, &MenuBarPopoverView::quitRequested, this, [this] {
        closePopover();
        if (isSignalConnected(QMetaMethod::fromSignal(&MenuBarController::quitRequested)))
            Q_EMIT quitRequested();
        else
            QCoreApplication::quit();
    });
    m_popover = view;

    view->adjustSize();
    const QPoint cursor = QCursor::pos();
    const QRect icon = m_tray.geometry();
    QScreen* screen = QGuiApplication::screenAt(icon.isEmpty() ? cursor : icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    view->move(PopoverPlacement::topLeft(icon, cursor, view->size(), available));
    view->show();
}

} // namespace velmora
