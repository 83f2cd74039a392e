#pragma once

#include "platform/OverlaySurface.h"
#include "settings/AppPickerSheet.h"
#include "ui_kit/AppIconLoader.h"

#include <memory>

namespace velmora {

class AppCatalog;
class AutostartBackend;
class BrowserTabSource;
class Clock;
class CompositorSource;
class DesktopAppCatalog;
class FrontmostAppSource;
class IdleDetector;
class KeyValueStore;
class MediaActivityDetector;
class MonotonicClock;
class NotificationServerProbe;
class OverlayWindowFactory;
class PortalSettings;
class ProcessCpuUsage;
class RandomSource;
class ReduceMotionSource;
class SanHistoryStoring;
class SanPerfLog;
class SanRenderDiagnostics;
class ScreenEventSource;
class WindowCoverageSource;
class WindowListSource;

// The machine as the program sees it, owned by the delegate for the life of the process. The
// production set (makeLinux) reads the real desktop and is the only place that builds it; tests
// hand in fakes. Every member is required unless it says otherwise.
struct AppServices
{
    std::unique_ptr<Clock> clock;
    std::unique_ptr<KeyValueStore> defaults;
    std::unique_ptr<IdleDetector> idle;
    std::unique_ptr<MediaActivityDetector> media;
    std::unique_ptr<ScreenEventSource> screenEvents;
    std::unique_ptr<AppCatalog> catalog; // the frontmost source reads it: declared before it
    std::unique_ptr<FrontmostAppSource> frontmost;
    std::unique_ptr<BrowserTabSource> tabSource; // may be null: no browser tab hosts
    std::unique_ptr<SanHistoryStoring> history;  // null: the history files in the program folder
    std::unique_ptr<AutostartBackend> autostart;
    std::unique_ptr<NotificationServerProbe> notifications;
    // The desktop's settings (colour scheme, animations); may be null when nothing else here
    // listens to it. Declared before the reduce-motion source that listens to it.
    std::unique_ptr<PortalSettings> portalSettings;
    // Whether a compositing manager draws the desktop. The overlay windows and the strong alert's
    // translucency follow it; declared before the factory that reads it.
    std::unique_ptr<CompositorSource> compositor;
    // The screen effects' view of the desktop.
    std::unique_ptr<WindowListSource> windowList;
    std::unique_ptr<ReduceMotionSource> reduceMotion;
    std::unique_ptr<OverlayWindowFactory> overlayWindows;
    // Surfaces inside the main window that show the dashboard's animation frames without a
    // repaint through Qt; empty where none can be made (not X11).
    ChildSurfaceFactory mainWindowSurfaces;
    // Whether the desktop has fully covered the main window; null where the desktop cannot say.
    std::unique_ptr<WindowCoverageSource> windowCoverage;

    // What the animations time themselves by, and what they draw from and report to. The
    // collectors are declared after the clock and the CPU meter they read.
    std::unique_ptr<MonotonicClock> animationClock;
    RandomSource* random = nullptr; // the main thread's: it lives as long as that thread
    std::unique_ptr<ProcessCpuUsage> cpuUsage;
    std::unique_ptr<SanPerfLog> perfLog;
    std::unique_ptr<SanRenderDiagnostics> renderDiagnostics;

    // The installed applications the application picker lists, read afresh each time it opens.
    AppScan appScan;
    // Where long lists look application icons up by name; empty: by the catalog only.
    AppIconLoader::LocatorFactory iconLocators;

    AppServices();
    AppServices(AppServices&&) noexcept;
    AppServices& operator=(AppServices&&) noexcept;
    ~AppServices();

    // The Linux desktop: the user-defaults database in the program folder (in memory without a
    // home folder), the X11/D-Bus sensors, the desktop-entry catalog, the active-window watcher,
    // the browsers' session files, the XDG autostart folder, the notification server, the desktop
    // portal's settings, the compositing manager's watch, the X11 window list and coverage, the
    // overlay windows, the system and steady clocks, the kernel's random source and the
    // effects' collectors. Needs the application object (several parts depend on its platform).
    static AppServices makeLinux();

    // The installed applications, with Velmora's own entry known also when no data folder
    // holds it (a run from the build folder), so its windows are named "Velmora".
    static std::unique_ptr<DesktopAppCatalog> makeDesktopCatalog();
};

} // namespace velmora
