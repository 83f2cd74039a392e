#pragma once

#include "platform/IdleDetector.h"
#include "platform/MediaActivityDetector.h"
#include "platform/ScreenEventSource.h"

#include <memory>

class QObject;

namespace velmora {

enum class DesktopSessionKind { X11, Wayland, None };

// The sensors that fit the running desktop session, on the user's real buses and display.
// X11: XInput2 idle time and DPMS; Wayland (XWayland sees no global input): Mutter's idle
// monitor and no DPMS polling. Lock, sleep and media come from D-Bus in both.
class LinuxSensors final
{
public:
    // From XDG_SESSION_TYPE, WAYLAND_DISPLAY and DISPLAY.
    static DesktopSessionKind sessionKind();

    static std::unique_ptr<IdleDetector> makeIdleDetector();
    static std::unique_ptr<MediaActivityDetector> makeMediaActivityDetector();
    static std::unique_ptr<ScreenEventSource> makeScreenEventSource(QObject* parent = nullptr);
};

} // namespace velmora
