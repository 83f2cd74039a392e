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
    return std::make_unique<LinuxMediaActivityDetector>(QDBusConnection::systemBus(),
                                                        QDBusConnection::sessionBus());
}

std::unique_ptr<ScreenEventSource> LinuxSensors::makeScreenEventSource(QObject* parent)
{
    const QByteArray display = sessionKind() == DesktopSessionKind::X11 ? qgetenv("DISPLAY") : QByteArray();
    return std::make_unique<LinuxScreenEventSource>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                    display, parent);
}

} // namespace velmora
