// Full coverage of a window on a real (virtual) X server without a compositor.
#include "platform/linux/X11WindowCoverage.h"
#include "support/EventLoopWait.h"
#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {
namespace {

// A watcher on a private X server, watching a mapped window, with the server holding its
// selection of the window's events.
class X11WindowCoverageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELMORA_REQUIRE_STARTED(x.start());
        client = std::make_unique<XTestClient>(x.display());
        ASSERT_TRUE(client->usable());
        coverage = std::make_unique<X11WindowCoverage>(x.display());
        ASSERT_TRUE(coverage->isConnected());
        watched = client->createWindow(100, 100, 300, 200);
        client->map(watched);
        client->sync();
        coverage->watch(watched);
        EXPECT_FALSE(coverage->isFullyCovered());
        // The watcher selects its events on a connection of its own: the server must have taken
        // that selection before anything covers the window, or the change goes unreported.
        ASSERT_TRUE(waitUntil([&] { return (client->allEventMasks(watched) & XCB_EVENT_MASK_VISIBILITY_CHANGE) != 0; }));
    }

    // A window over the watched one, mapped and carried out by the server.
    xcb_window_t mapOver(int x0, int y0, int width, int height)
    {
        const xcb_window_t w = client->createWindow(x0, y0, width, height);
        client->map(w);
        client->sync();
        return w;
    }

    XServerFixture x;
    std::unique_ptr<XTestClient> client;
    std::unique_ptr<X11WindowCoverage> coverage;
    xcb_window_t watched = 0;
};

// Another window over the whole of the watched one covers it; a window over part of it, or
// taking the cover away, does not.
TEST_F(X11WindowCoverageTest, FollowsWindowsAboveIt)
{
    QSignalSpy spy(coverage.get(), &WindowCoverageSource::coverageChanged);
    mapOver(50, 50, 200, 100);
    const xcb_window_t cover = mapOver(80, 80, 400, 300);
    ASSERT_TRUE(waitUntil([&] { return coverage->isFullyCovered(); }));
    // Events come in order: had the partial cover counted, it would have been reported first.
    EXPECT_EQ(spy.count(), 1) << "a partial cover is no cover";

    client->unmap(cover);
    client->sync();
    ASSERT_TRUE(waitUntil([&] { return !coverage->isFullyCovered(); }));
}

// An event that reaches the watcher's socket just before it writes (watching a window flushes
// its connection) is read into xcb's own queue while the request goes out; the socket is then
// empty and its notifier stays quiet, yet the event is reported.
TEST_F(X11WindowCoverageTest, EventsReadWhileItWritesAreReported)
{
    // Covered while the program's event loop does not run: the event waits in the socket.
    mapOver(80, 80, 400, 300);
    client->sync(); // the server has written the event out by the answer after the next
    // Watching the same window again writes and flushes, which reads the waiting event.
    coverage->watch(watched);
    EXPECT_TRUE(waitUntil([&] { return coverage->isFullyCovered(); }));
}

} // namespace
} // namespace velmora::test
