// Idle time from a Wayland compositor's ext-idle-notify-v1, against our test compositor.
#include "platform/linux/WaylandIdleDetector.h"

#include "TestCompositor.h"
#include "support/EventLoopWait.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {
namespace {

constexpr double kTimeout = WaylandIdleDetector::timeoutMs / 1000.0;

// The detector asks for one notification with its short timeout (input-only where the protocol
// has it); idled means the last input was one timeout ago, resumed means input now.
TEST(WaylandIdleDetector, CountsIdleTimeFromIdledAndResumed)
{
    TestCompositor compositor;
    VELMORA_REQUIRE_STARTED(compositor.start());
    WaylandIdleDetector detector(compositor.socketPath());
    ASSERT_TRUE(detector.isWatching()) << compositor.log().constData();
    const std::uint32_t newest = std::uint32_t(ext_idle_notifier_v1_interface.version);
    EXPECT_EQ(detector.notifierVersion(), newest);
    EXPECT_EQ(compositor.nextLine(), QByteArray("notifier version=") + QByteArray::number(newest));
    EXPECT_EQ(compositor.nextLine(), QByteArray("notification input=") + (newest >= 2 ? "1" : "0")
                                         + " timeout=" + QByteArray::number(WaylandIdleDetector::timeoutMs));
    EXPECT_EQ(detector.secondsSinceLastInput(), 0.0); // not idle yet: input within the timeout

    QElapsedTimer sinceIdled;
    sinceIdled.start();
    ASSERT_EQ(compositor.command("idle"), QByteArray("idled 1"));
    ASSERT_TRUE(waitUntil([&] { return detector.secondsSinceLastInput() > 0; }));
    double idle = detector.secondsSinceLastInput();
    EXPECT_GE(idle, kTimeout);
    EXPECT_LE(idle, kTimeout + sinceIdled.nsecsElapsed() / 1e9 + 0.001); // two clocks: allow a tick
    // While idle, the time keeps growing with the clock, with no further event.
    EXPECT_TRUE(waitUntil([&] { return detector.secondsSinceLastInput() >= idle + 0.05; }));

    ASSERT_EQ(compositor.command("resume"), QByteArray("resumed 1"));
    EXPECT_TRUE(waitUntil([&] { return detector.secondsSinceLastInput() == 0.0; }));

    ASSERT_EQ(compositor.command("idle"), QByteArray("idled 1"));
    EXPECT_TRUE(waitUntil([&] { return detector.secondsSinceLastInput() >= kTimeout; }));
}

// A compositor without the protocol, no compositor at all, and one that goes away: no watch, no
// crash, and idle time reads 0 rather than growing from an old event.
TEST(WaylandIdleDetector, WithoutTheProtocolOrTheCompositorReadsZero)
{
    TestCompositor bare;
    VELMORA_REQUIRE_STARTED(bare.start(/*withNotifier=*/false));
    WaylandIdleDetector withoutNotifier(bare.socketPath());
    EXPECT_FALSE(withoutNotifier.isWatching());
    EXPECT_EQ(withoutNotifier.secondsSinceLastInput(), 0.0);

    WaylandIdleDetector nowhere("/nonexistent/wayland-velmora");
    EXPECT_FALSE(nowhere.isWatching());
    EXPECT_EQ(nowhere.secondsSinceLastInput(), 0.0);

    auto compositor = std::make_unique<TestCompositor>();
    VELMORA_REQUIRE_STARTED(compositor->start());
    WaylandIdleDetector detector(compositor->socketPath());
    ASSERT_TRUE(detector.isWatching());
    compositor->nextLine();
    compositor->nextLine();
    ASSERT_EQ(compositor->command("idle"), QByteArray("idled 1"));
    ASSERT_TRUE(waitUntil([&] { return detector.secondsSinceLastInput() >= kTimeout; }));
    compositor.reset();
    EXPECT_TRUE(waitUntil([&] { return !detector.isWatching(); }));
    EXPECT_EQ(detector.secondsSinceLastInput(), 0.0);
}

} // namespace
} // namespace velmora::test
