#pragma once

#include "settings/AppPickerSheet.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace velmora {

class AppCatalog;
class NotificationServerProbe;
class OnboardingWindow;
class SanCoordinator;

// Owns the first-run onboarding window while it is up. Finishing marks the onboarding as done
// and saves it, takes the window away and asks for the main window. Main thread only.
class OnboardingController final : public QObject
{
    Q_OBJECT

public:
    // The catalog and the probe must outlive the controller.
    OnboardingController(const AppCatalog* catalog, AppScan scan, NotificationServerProbe& notifications,
                         QObject* parent = nullptr);
    ~OnboardingController() override;

    // Builds, centres and activates the window; does nothing while one is up.
    void show(SanCoordinator& coordinator);
    OnboardingWindow* window() const { return m_window; }

    // From now on the window lets the program's quit close it.
    void prepareForQuit();

    // The finish: the coordinator completes (and saves) the onboarding, then the controller,
    // when it still exists, takes its window off the screen, then the main window is asked
    // for, also when the controller is gone.
    static std::function<void()> finishAction(QPointer<OnboardingController> controller, SanCoordinator& coordinator);

private:
    void dropWindow();

    const AppCatalog* m_catalog;
    AppScan m_scan;
    NotificationServerProbe& m_notifications;
    QPointer<OnboardingWindow> m_window; // owned while set
    bool m_quitting = false;
};

} // namespace velmora
