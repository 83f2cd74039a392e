// Which idle-time source the program takes in each kind of desktop session, against a private X
// server, private session buses (one with GNOME's idle monitor) and our test compositor.
#include "platform/linux/LinuxSensors.h"

#include "TestCompositor.h"
#include "support/DbusFixture.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/XServerFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::test {
namespace {

using Bus = DbusFixture::Bus;

FixtureStart startGnomeIdleMonitor(DbusFixture& dbus)
{
    const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
    const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
    if (FixtureStart bus = dbus.startBus(Bus::Session); !bus.started())
        return bus;
    if (FixtureStart mock = dbus.startMock(Bus::Session, service, path, service); !mock.started())
        return mock;
    const QDBusMessage added =
        dbus.call(Bus::Session, service, path, DbusFixture::mockInterface(), QStringLiteral("AddMethod"),
                  {service, QStringLiteral("GetIdletime"), QString(), QStringLiteral("t"), QStringLiteral("ret = 42000")});
    if (added.type() != QDBusMessage::ReplyMessage)
        return FixtureStart::failed(added.errorMessage());
    return FixtureStart::ok();
}

// X11 first, then GNOME's idle monitor, then the compositor's ext-idle-notify-v1, else none with
// one log line; and the detector chosen reads from the source named.
TEST(IdleSourceChoice, FollowsTheSessionKind)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    DbusFixture gnomeBus;
    VELMORA_REQUIRE_STARTED(startGnomeIdleMonitor(gnomeBus));
    DbusFixture plainBus;
    VELMORA_REQUIRE_STARTED(plainBus.startBus(Bus::Session));
    TestCompositor compositor;
    VELMORA_REQUIRE_STARTED(compositor.start());
    TestCompositor bareCompositor;
    VELMORA_REQUIRE_STARTED(bareCompositor.start(/*withNotifier=*/false));

    struct Case
    {
        const char* session;
        std::optional<QByteArray> sessionType, display, waylandDisplay;
        bool gnome;
        IdleSource expected;
    };
    const QByteArray xDisplay = x.display();
    const Case cases[] = {
        {"X11 (GNOME's monitor on the bus too)", "x11", xDisplay, std::nullopt, true, IdleSource::X11},
        {"X11 without a session type", std::nullopt, xDisplay, std::nullopt, false, IdleSource::X11},
        {"GNOME on Wayland", "wayland", xDisplay, compositor.socketPath(), true, IdleSource::GnomeIdleMonitor},
        {"other Wayland", "wayland", xDisplay, compositor.socketPath(), false, IdleSource::ExtIdleNotify},
        {"other Wayland without a session type", std::nullopt, std::nullopt, compositor.socketPath(), false,
         IdleSource::ExtIdleNotify},
        {"Wayland without the protocol", "wayland", xDisplay, bareCompositor.socketPath(), false, IdleSource::None},
        {"no desktop", std::nullopt, std::nullopt, std::nullopt, false, IdleSource::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        const ScopedEnv type("XDG_SESSION_TYPE", c.sessionType);
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.waylandDisplay);
        LogCapture log("velmora.platform");
        LinuxSensors::IdleChoice choice =
            LinuxSensors::chooseIdleDetector((c.gnome ? gnomeBus : plainBus).connection(Bus::Session));
        ASSERT_NE(choice.detector, nullptr);
        EXPECT_EQ(choice.source, c.expected);
        const auto saidNone = log.lines().filter(QStringLiteral("idle time reads 0")).size();
        EXPECT_EQ(saidNone, c.expected == IdleSource::None ? 1 : 0) << log.lines().join(u'\n').toStdString();
        if (c.expected == IdleSource::None) {
            EXPECT_EQ(choice.detector->secondsSinceLastInput(), 0.0);
        } else if (c.expected == IdleSource::GnomeIdleMonitor) {
            EXPECT_TRUE(waitUntil([&] { return choice.detector->secondsSinceLastInput() >= 42.0; }));
        }
    }

    // The detector chosen on the other Wayland desktop hears that compositor's idled.
    TestCompositor own;
    VELMORA_REQUIRE_STARTED(own.start());
    const ScopedEnv type("XDG_SESSION_TYPE", QByteArray("wayland"));
    const ScopedEnv wayland("WAYLAND_DISPLAY", own.socketPath());
    LinuxSensors::IdleChoice choice = LinuxSensors::chooseIdleDetector(plainBus.connection(Bus::Session));
    ASSERT_EQ(choice.source, IdleSource::ExtIdleNotify);
    EXPECT_TRUE(own.nextLine().startsWith("notifier"));
    EXPECT_TRUE(own.nextLine().startsWith("notification"));
    ASSERT_EQ(own.command("idle"), QByteArray("idled 1"));
    EXPECT_TRUE(waitUntil([&] { return choice.detector->secondsSinceLastInput() >= 5.0; }));
}

} // namespace
} // namespace velmora::test
