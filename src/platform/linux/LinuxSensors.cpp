#include "platform/linux/LinuxSensors.h"

#include "platform/linux/LinuxMediaActivityDetector.h"
#include "platform/linux/LinuxScreenEventSource.h"
#include "platform/linux/MutterIdleDetector.h"
#include "platform/linux/X11IdleDetector.h"

#include <QDBusConnection>

namespace velmora {

DesktopSessionKind LinuxSensors::sessionKind()
{
    const QByteArray type = qgetenv("XDG_SESSION_TYPE");
    if (type == "wayland" || (type != "x11" && qEnvironmentVariableIsSet("WAYLAND_DISPLAY")))
        return DesktopSessionKind::Wayland;
    if (!qgetenv("DISPLAY").isEmpty())
        return DesktopSessionKind::X11;
    return DesktopSessionKind::None;
}

std::unique_ptr<IdleDetector> LinuxSensors::makeIdleDetector()
{
    if (sessionKind() == DesktopSessionKind::X11) {
        auto x11 = std::make_unique<X11IdleDetector>(qgetenv("DISPLAY"));
        if (x11->isConnected())
            return x11;
    }
    return std::make_unique<MutterIdleDetector>(QDBusConnection::sessionBus());
}

std::unique_ptr<MediaActivityDetector> LinuxSensors::makeMediaActivityDetector()
{
    // The inhibitor services announce their changes; asking again is only the safety net for
    // one that does not, so it is asked seldom (each answer wakes the program up).
    constexpr double kRefreshSeconds = 30.0;
    return std::make_unique<LinuxMediaActivityDetector>(QDBusConnection::systemBus(),
                                                        QDBusConnection::sessionBus(), kRefreshSeconds);
}

std::unique_ptr<ScreenEventSource> LinuxSensors::makeScreenEventSource(QObject* parent)
{
    const QByteArray display = sessionKind() == DesktopSessionKind::X11 ? qgetenv("DISPLAY") : QByteArray();
    return std::make_unique<LinuxScreenEventSource>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                    display, parent);
}

} // namespace velmora
