#pragma once

#include "platform/linux/XdgIconTheme.h"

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
class NotificationServerProbe;
class OverlayWindowFactory;
class PortalSettings;
class ReduceMotionSource;
class SanHistoryStoring;
class ScreenEventSource;
class WindowListSource;

// The machine as the program sees it, owned by the delegate for the life of the process. The
// production set reads the real desktop; tests hand in fakes.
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
    std::unique_ptr<AutostartBackend> autostart; // null: the desktop's XDG autostart folder
    std::unique_ptr<NotificationServerProbe> notifications; // null: the session bus's notification server
    // The desktop's settings (colour scheme, animations); null: the desktop portal on the session
    // bus. Declared before the reduce-motion source that listens to it.
    std::unique_ptr<PortalSettings> portalSettings;
    // Whether a compositing manager draws the desktop: required. The overlay windows and the
    // strong alert's translucency follow it; declared before the factory that reads it.
    std::unique_ptr<CompositorSource> compositor;
    // The screen effects' view of the desktop; null: the X11 window list, the portal's
    // reduce-motion setting and overlay windows on the desktop.
    std::unique_ptr<WindowListSource> windowList;
    std::unique_ptr<ReduceMotionSource> reduceMotion;
    std::unique_ptr<OverlayWindowFactory> overlayWindows;

    AppServices();
    AppServices(AppServices&&) noexcept;
    AppServices& operator=(AppServices&&) noexcept;
    ~AppServices();

    // The Linux desktop: the user-defaults database in the program folder (in memory without a
    // home folder), the X11/D-Bus sensors, the desktop-entry catalog, the active-window watcher,
    // the browsers' session files, the XDG autostart folder, the desktop portal's settings, the
    // compositing manager's watch and the system clock. Needs the application object (the compositor depends on its platform).
    static AppServices makeLinux();

    // The installed applications, with Velmora's own entry known also when no data folder
    // holds it (a run from the build folder), so its windows are named "Velmora".
    static std::unique_ptr<DesktopAppCatalog> makeDesktopCatalog();

    // Where application icons are looked up by name: the icon theme and folders Qt's own theme
    // icons come from, and the "pixmaps" folders beside them.
    static XdgIconTheme::Search desktopIconSearch();
};

} // namespace velmora
