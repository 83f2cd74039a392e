// The private X server and bus fixtures really start their services and leave nothing behind.
#include "support/ChildProcess.h"
#include "support/DbusFixture.h"
#include "support/EventLoopWait.h"
#include "support/ScopedEnv.h"
#include "support/XServerFixture.h"

#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace velmora::test {
namespace {

bool canConnect(const QByteArray& display)
{
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const bool ok = c && !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}

// Xvfb with window and compositing manager comes up on its own display and is gone afterwards.
TEST(XServerFixtureTest, StartsServerWithHelpersAndStopsEverything)
{
    // A connection held across the fixture's end tells whether this very server went away; a
    // fresh connect could reach another test's server that took the same display number.
    xcb_connection_t* held = nullptr;
    {
        XServerFixture x;
        VELMORA_REQUIRE_STARTED(x.start({.windowManager = true, .compositor = true}));
        const QByteArray display = x.display();
        ASSERT_TRUE(display.startsWith(':'));
        EXPECT_TRUE(canConnect(display));
        held = xcb_connect(display.constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(held));
        EXPECT_TRUE(x.rootHasProperty("_NET_SUPPORTING_WM_CHECK"));
        EXPECT_TRUE(x.selectionHasOwner("_NET_WM_CM_S0"));
        const RunResult xdotool = x.run(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
        EXPECT_TRUE(xdotool.succeeded()) << xdotool.errors.constData();
    }
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(held, xcb_get_input_focus(held), nullptr);
    EXPECT_EQ(reply, nullptr);
    EXPECT_TRUE(xcb_connection_has_error(held));
    free(reply);
    xcb_disconnect(held);
}

// Two fixtures never share a display.
TEST(XServerFixtureTest, ParallelServersGetDistinctDisplays)
{
    XServerFixture first;
    XServerFixture second;
    VELMORA_REQUIRE_STARTED(first.start());
    VELMORA_REQUIRE_STARTED(second.start());
    EXPECT_NE(first.display(), second.display());
}

// A tool missing from PATH is reported as missing (skip, or fail in CI), not as a broken start.
TEST(FixtureStartTest, MissingToolsAreReportedAsMissing)
{
    ScopedEnv path("PATH", QByteArray("/nonexistent"));
    XServerFixture x;
    EXPECT_EQ(x.start().status, FixtureStart::Status::ToolMissing);
    DbusFixture dbus;
    EXPECT_EQ(dbus.startBus(DbusFixture::Bus::Session).status, FixtureStart::Status::ToolMissing);
}

// CI is recognised only by the values CI services set.
TEST(FixtureStartTest, ContinuousIntegrationSwitch)
{
    const std::pair<std::optional<QByteArray>, bool> cases[] = {
        {std::nullopt, false}, {QByteArray("true"), true}, {QByteArray("1"), true},
        {QByteArray("TRUE"), true}, {QByteArray("0"), false}, {QByteArray("false"), false}, {QByteArray(""), false},
    };
    for (const auto& [value, expected] : cases) {
        ScopedEnv ci("CI", value);
        EXPECT_EQ(isContinuousIntegration(), expected) << (value ? value->constData() : "(unset)");
    }
}

// A private system bus with the logind mock answers calls, and the bus is gone after teardown.
TEST(DbusFixtureTest, LogindTemplateRunsOnPrivateSystemBus)
{
    QString socketPath;
    {
        DbusFixture dbus;
        VELMORA_REQUIRE_STARTED(dbus.startBus(DbusFixture::Bus::System));
        VELMORA_REQUIRE_STARTED(
            dbus.startTemplate(DbusFixture::Bus::System, QStringLiteral("logind"),
                               QStringLiteral("org.freedesktop.login1")));
        const QString address = dbus.address(DbusFixture::Bus::System);
        ASSERT_TRUE(address.startsWith(QStringLiteral("unix:")));
        socketPath = address.section(QStringLiteral("path="), 1).section(u',', 0, 0);
        const QDBusMessage reply =
            dbus.call(DbusFixture::Bus::System, QStringLiteral("org.freedesktop.login1"),
                      QStringLiteral("/org/freedesktop/login1"),
                      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("CanSuspend"));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        EXPECT_EQ(reply.arguments().value(0).toString(), QStringLiteral("yes"));
        EXPECT_TRUE(dbus.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty());
    }
    if (!socketPath.isEmpty()) {
        EXPECT_FALSE(QFile::exists(socketPath));
    }
}

// The failures a helper program adds to the running test when it has written `errors` to its
// standard error and is stopped; -1 when it did not run.
int failuresFromProgramWriting(const char* errors)
{
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ChildProcess child(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$0\" >&2; echo done"),
                            QString::fromUtf8(errors)},
                           QProcessEnvironment::systemEnvironment(), /*captureOutput=*/true);
        if (child.readLine(kGenerousWaitMs) != "done")
            return -1;
        child.stop();
    }
    return failures.size();
}

// A sanitizer report from a program a test started fails that test (once); other output does not.
TEST(ChildProcessTest, SanitizerReportInTheProgramsOutputFailsTheTest)
{
    const std::pair<const char*, int> cases[] = {
        {"==12==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n", 1},
        {"==12==ERROR: LeakSanitizer: detected memory leaks\n", 1},
        {"src/x.cpp:3:5: runtime error: signed integer overflow\n"
         "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior src/x.cpp:3:5\n", 1},
        {"warning: ordinary chatter about an error\n", 0},
        {"", 0},
    };
    for (const auto& [errors, expected] : cases)
        EXPECT_EQ(failuresFromProgramWriting(errors), expected) << errors;
}

} // namespace
} // namespace velmora::test
