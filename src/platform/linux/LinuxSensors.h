#pragma once

#include "platform/IdleDetector.h"
#include "platform/MediaActivityDetector.h"
#include "platform/ScreenEventSource.h"

#include <memory>

class QDBusConnection;
class QObject;

namespace velmora {

enum class DesktopSessionKind { X11, Wayland, None };

// Where the seconds since the last input come from.
enum class IdleSource { X11, GnomeIdleMonitor, ExtIdleNotify, None };

// The sensors that fit the running desktop session, on the user's real buses and display.
// X11: XInput2 idle time and DPMS; Wayland (XWayland sees no global input): Mutter's idle
// monitor on GNOME, the compositor's ext-idle-notify-v1 elsewhere, and no DPMS polling. Lock,
// sleep and media come from D-Bus in both.
class LinuxSensors final
{
public:
    // From XDG_SESSION_TYPE, WAYLAND_DISPLAY and DISPLAY.
    static DesktopSessionKind sessionKind();

    struct IdleChoice
    {
        std::unique_ptr<IdleDetector> detector;
        IdleSource source = IdleSource::None;
    };
    // The first source the session has, in this order: the X server (an X11 session), GNOME's
    // idle monitor on `sessionBus`, the Wayland compositor's ext-idle-notify-v1; else none, said
    // once in the log, and idle time reads 0.
    static IdleChoice chooseIdleDetector(const QDBusConnection& sessionBus);
    static std::unique_ptr<IdleDetector> makeIdleDetector();
    static std::unique_ptr<MediaActivityDetector> makeMediaActivityDetector();
    static std::unique_ptr<ScreenEventSource> makeScreenEventSource(QObject* parent = nullptr);
};

} // namespace velmora
