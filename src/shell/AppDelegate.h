#pragma once

#include "core/SanCoordinator.h"
#include "shell/AppServices.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class BrowserURLDetector;
class DesktopRiftOverlayController;
class MainWindow;
class MenuBarController;
class OnboardingController;
class StrongAlertController;
class ThemedOverlayController;

// The composition root: builds every long-lived object in order, runs the launch sequence,
// drives the tray title and the strong alert once a second and owns the main window. Main
// thread only; lives as long as the process.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickIntervalMs = 1000;
    static constexpr int kFirstShowDelayMs = 500;

    // Builds the coordinator on `services` (which it keeps), then the window controllers.
    // Nothing is on screen and no timer of the delegate runs yet.
    explicit AppDelegate(AppServices services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence: icon, tray, diagnostics note, the onboarding on a first run, the two
    // 1 s timers, the open-main-window notice and, once onboarding is complete, the delayed
    // first show (a first run opens the main window when the onboarding finishes).
    void applicationDidFinishLaunching();

    // Brings the main window to the front, creating it on first use.
    void showMainWindow();
    // Body of the first 1 s timer: tray title and the screen effects.
    void renderTick();
    // Body of the second 1 s timer: the strong alert when one is pending and none is up.
    void alertTick();

    // Ends the program in order: windows that refuse a user's close let this one through,
    // and the coordinator writes what it holds before the event loop stops.
    void quit();
    // The part of quitting that must come before Qt asks the windows to close; also run when
    // someone else asks the application to quit.
    void prepareForQuit();
    bool isQuitting() const { return m_quitting; }
    // Writes what the coordinator holds and every whole batch the store holds back, touching no
    // window: the program is about to end without an orderly quit (its display went away),
    // maybe in the middle of a write, which then lands in no part.
    void saveNow();

    // The alert the alert tick shows: the pending one, unless an alert window is already up.
    static std::optional<AlertEvent::Reason> alertToShow(const PendingAlertReason& pending, bool alertWindowUp);

    SanCoordinator& coordinator() const { return *m_coordinator; }
    MenuBarController* menuBarController() const { return m_menuBarController.get(); }
    OnboardingController& onboardingController() const { return *m_onboardingController; }
    StrongAlertController& strongAlertController() const { return *m_strongAlertController; }
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    ThemedOverlayController& edgeOverlayController() const { return *m_edgeOverlayController; }
    DesktopRiftOverlayController& riftController() const { return *m_riftController; }
    bool timersRunning() const { return m_renderTimer.isActive() && m_alertTimer.isActive(); }

    // Tests replace the tray probe the main window asks when it is closed.
    void setTrayProbe(std::function<bool()> probe) { m_trayProbe = std::move(probe); }

private:
    void setAppIcon();
    void followCompositor();
    void createMainWindow();
    void createEdgeOverlayController();
    void createRiftController();

    AppServices m_services;
    std::unique_ptr<BrowserURLDetector> m_browser;
    std::unique_ptr<SanCoordinator> m_coordinator;
    std::unique_ptr<MenuBarController> m_menuBarController; // null until launching finishes
    std::unique_ptr<OnboardingController> m_onboardingController; // holds no window at first
    // The edge-overlay controller and the desktop-rift controller are built here, in that order.
    std::unique_ptr<ThemedOverlayController> m_edgeOverlayController;
    std::unique_ptr<DesktopRiftOverlayController> m_riftController;
    std::unique_ptr<StrongAlertController> m_strongAlertController;
    std::unique_ptr<MainWindow> m_mainWindow; // null until first shown, then kept
    QMetaObject::Connection m_openWindowObserver;
    QTimer m_renderTimer;
    QTimer m_alertTimer;
    std::function<bool()> m_trayProbe;
    bool m_launched = false;
    bool m_quitting = false;
};

} // namespace velmora
