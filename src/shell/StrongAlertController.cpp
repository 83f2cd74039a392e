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

void StrongAlertController::show(AlertEvent::Reason reason, SanCoordinator& coordinator)
{
    dropWindow();

    QPointer<StrongAlertController> self(this);
    QPointer<SanCoordinator> target(&coordinator);
    auto* view = new StrongAlertView(
        reason, coordinator,
        [self, target](AlertEvent::Response response) { handleResponse(self, target, response); }, m_translucent);
    if (m_quitting)
        view->allowClose();

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = view->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        view->move(frame.topLeft());
    }
    m_window = view;
    view->show();
    view->raise();
    view->activateWindow();
    view->setFocus(Qt::ActiveWindowFocusReason);
}

void StrongAlertController::prepareForQuit()
{
    m_quitting = true;
    if (m_window)
        m_window->allowClose();
}

} // namespace velmora
