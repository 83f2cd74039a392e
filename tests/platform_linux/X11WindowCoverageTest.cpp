// Full coverage of a window on a real (virtual) X server without a compositor.
#include "platform/linux/X11WindowCoverage.h"
#include "support/EventLoopWait.h"
#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Another window over the whole of the watched one covers it; a window over part of it, or
// taking the cover away, does not.
TEST(X11WindowCoverageTest, FollowsWindowsAboveIt)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    X11WindowCoverage coverage(x.display());
    ASSERT_TRUE(coverage.isConnected());

    const xcb_window_t watched = client.createWindow(100, 100, 300, 200);
    client.map(watched);
    client.sync();
    coverage.watch(watched);
    EXPECT_FALSE(coverage.isFullyCovered());
    // The watcher selects its events on a connection of its own: the server must have taken that
    // selection before anything covers the window, or the change goes unreported.
    ASSERT_TRUE(waitUntil([&] { return (client.allEventMasks(watched) & XCB_EVENT_MASK_VISIBILITY_CHANGE) != 0; }));

    QSignalSpy spy(&coverage, &WindowCoverageSource::coverageChanged);
    const xcb_window_t partial = client.createWindow(50, 50, 200, 100);
    client.map(partial);
    client.sync();
    const xcb_window_t cover = client.createWindow(80, 80, 400, 300);
    client.map(cover);
    client.sync();
    ASSERT_TRUE(waitUntil([&] { return coverage.isFullyCovered(); }));
    // Events come in order: had the partial cover counted, it would have been reported first.
    EXPECT_EQ(spy.count(), 1) << "a partial cover is no cover";

    client.unmap(cover);
    client.sync();
    ASSERT_TRUE(waitUntil([&] { return !coverage.isFullyCovered(); }));
}

// An event that reaches the watcher's socket just before it writes (watching a window flushes
// its connection) is read into xcb's own queue while the request goes out; the socket is then
// empty and its notifier stays quiet, yet the event is reported.
TEST(X11WindowCoverageTest, EventsReadWhileItWritesAreReported)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    X11WindowCoverage coverage(x.display());
    ASSERT_TRUE(coverage.isConnected());

    const xcb_window_t watched = client.createWindow(100, 100, 300, 200);
    client.map(watched);
    client.sync();
    coverage.watch(watched);
    ASSERT_TRUE(waitUntil([&] { return (client.allEventMasks(watched) & XCB_EVENT_MASK_VISIBILITY_CHANGE) != 0; }));

    // Covered while the program's event loop does not run: the event waits in the socket.
    const xcb_window_t cover = client.createWindow(80, 80, 400, 300);
    client.map(cover);
    client.sync();
    client.sync(); // the server has written the event out by the answer after the next
    // Watching the same window again writes and flushes, which reads the waiting event.
    coverage.watch(watched);
    EXPECT_TRUE(waitUntil([&] { return coverage.isFullyCovered(); }));
}

} // namespace
} // namespace velmora::test
