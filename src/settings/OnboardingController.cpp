#include "settings/OnboardingController.h"

#include "core/AppEvents.h"
#include "core/SanCoordinator.h"
#include "settings/OnboardingView.h"
#include "settings/OnboardingWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmora {

OnboardingController::OnboardingController(const AppCatalog* catalog, AppScan scan,
                                           NotificationServerProbe& notifications, QObject* parent)
    : QObject(parent)
    , m_catalog(catalog)
    , m_scan(std::move(scan))
    , m_notifications(notifications)
{
}

OnboardingController::~OnboardingController()
{
    delete m_window.data();
}

void OnboardingController::show(SanCoordinator& coordinator)
{
    if (m_window)
        return;
    auto* window = new OnboardingWindow;
    window->setQuitting(m_quitting);
    window->setView(new OnboardingView(coordinator, finishAction(this, coordinator), m_catalog, m_scan,
                                       m_notifications));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    m_window = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void OnboardingController::prepareForQuit()
{
    m_quitting = true;
    if (m_window)
        m_window->setQuitting(true);
}

void OnboardingController::dropWindow()
{
    if (OnboardingWindow* window = m_window.data()) {
        m_window.clear();
        window->hide();
        window->deleteLater(); // the finish runs inside the window's own button handler
    }
}

std::function<void()> OnboardingController::finishAction(QPointer<OnboardingController> controller,
                                                         SanCoordinator& coordinator)
{
    return [controller, &coordinator] {
        coordinator.completeOnboarding();
        if (controller)
            controller->dropWindow();
        Q_EMIT AppEvents::shared().openMainWindow();
    };
}

} // namespace velmora
