#include "platform/linux/LinuxSensors.h"

#include "platform/linux/LinuxMediaActivityDetector.h"
#include "platform/linux/LinuxScreenEventSource.h"
#include "platform/linux/MutterIdleDetector.h"
#include "platform/linux/PlatformLog.h"
#include "platform/linux/WaylandIdleDetector.h"
#include "platform/linux/X11IdleDetector.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace velmora {

namespace {

// With no source nothing is known of the user's input: every unlocked second counts as present.
class NoIdleDetector final : public IdleDetector
{
public:
    double secondsSinceLastInput() const override { return 0.0; }
};

bool hasGnomeIdleMonitor(const QDBusConnection& sessionBus)
{
    const QDBusConnectionInterface* bus = sessionBus.isConnected() ? sessionBus.interface() : nullptr;
    if (!bus)
        return false;
    const QDBusReply<bool> owned = bus->isServiceRegistered(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    return owned.isValid() && owned.value();
}

} // namespace

DesktopSessionKind LinuxSensors::sessionKind()
{
    const QByteArray type = qgetenv("XDG_SESSION_TYPE");
    if (type == "wayland" || (type != "x11" && qEnvironmentVariableIsSet("WAYLAND_DISPLAY")))
        return DesktopSessionKind::Wayland;
    if (!qgetenv("DISPLAY").isEmpty())
        return DesktopSessionKind::X11;
    return DesktopSessionKind::None;
}

LinuxSensors::IdleChoice LinuxSensors::chooseIdleDetector(const QDBusConnection& sessionBus)
{
    const DesktopSessionKind kind = sessionKind();
    if (kind == DesktopSessionKind::X11) {
        auto x11 = std::make_unique<X11IdleDetector>(qgetenv("DISPLAY"));
        if (x11->isConnected())
            return {std::move(x11), IdleSource::X11};
    }
    if (hasGnomeIdleMonitor(sessionBus))
        return {std::make_unique<MutterIdleDetector>(sessionBus), IdleSource::GnomeIdleMonitor};
    if (kind == DesktopSessionKind::Wayland) {
        auto wayland = std::make_unique<WaylandIdleDetector>(qgetenv("WAYLAND_DISPLAY"));
        if (wayland->isWatching())
            return {std::move(wayland), IdleSource::ExtIdleNotify};
    }
    qCWarning(lcPlatform) << "no source of input idle time in this session: idle time reads 0";
    return {std::make_unique<NoIdleDetector>(), IdleSource::None};
}

std::unique_ptr<IdleDetector> LinuxSensors::makeIdleDetector()
{
    return chooseIdleDetector(QDBusConnection::sessionBus()).detector;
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
