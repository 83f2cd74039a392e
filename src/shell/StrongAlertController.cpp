#include "shell/StrongAlertController.h"

#include "core/SanCoordinator.h"
#include "shell/StrongAlertView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace velmora {

StrongAlertController::StrongAlertController(QObject* parent)
    : QObject(parent)
{
}

StrongAlertController::~StrongAlertController()
{
    if (m_window) {
        m_window->allowClose();
        delete m_window.data();
    }
}

void StrongAlertController::dropWindow()
{
    StrongAlertView* view = m_window;
    m_window = nullptr;
    if (!view)
        return;
    view->allowClose();
    view->hide();
    view->deleteLater(); // an answer arrives inside the view's own click handler
}

void StrongAlertController::handleResponse(QPointer<StrongAlertController> controller,
                                           QPointer<SanCoordinator> coordinator, AlertEvent::Response response)
{
    if (coordinator)
        coordinator->respondToAlert(response);
    if (controller)
        controller->dropWindow();
}

StrongAlertView* StrongAlertController::makeWindow(AlertEvent::Reason reason, SanCoordinator& coordinator)
{
    QPointer<StrongAlertController> self(this);
    QPointer<SanCoordinator> target(&coordinator);
    auto* view = new StrongAlertView(
        reason, coordinator,
        [self, target](AlertEvent::Response response) { handleResponse(self, target, response); }, m_translucent);
    if (m_quitting)
        view->allowClose();
    return view;
}

void StrongAlertController::present(StrongAlertView* view)
{
    m_window = view;
    view->show();
    view->raise();
    view->activateWindow();
    view->setFocus(Qt::ActiveWindowFocusReason);
}

void StrongAlertController::show(AlertEvent::Reason reason, SanCoordinator& coordinator)
{
    dropWindow();

    m_coordinator = &coordinator;
    StrongAlertView* view = makeWindow(reason, coordinator);
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = view->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        view->move(frame.topLeft());
    }
    present(view);
}

void StrongAlertController::setTranslucentWindows(bool translucent)
{
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    const StrongAlertView* up = m_window;
    if (!up || !m_coordinator)
        return;
    // The same alert, unanswered, in a window of the other kind; the card stays where the user
    // left it, only the room for the shadow around it comes or goes.
    StrongAlertView* view = makeWindow(up->reason(), *m_coordinator);
    const int shift = up->margin() - view->margin();
    view->move(up->pos() + QPoint(shift, shift));
    dropWindow();
    present(view);
}

void StrongAlertController::prepareForQuit()
{
    m_quitting = true;
    if (m_window)
        m_window->allowClose();
}

} // namespace velmora
