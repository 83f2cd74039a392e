// The compositing manager's selection on a real (virtual) X server, followed through XFixes.
#include "platform/linux/X11CompositorSource.h"
#include "platform/linux/XcbConnection.h"
#include "support/EventLoopWait.h"
#include "support/XServerFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace velmora::test {
namespace {

QList<bool> answers(const QSignalSpy& spy)
{
    QList<bool> list;
    for (const QList<QVariant>& arguments : spy)
        list.append(arguments.at(0).toBool());
    return list;
}

// xcompmgr starting, stopping and starting again is heard as it happens, once each; a watch
// that begins under a running compositor knows it at once.
TEST(X11CompositorSourceTest, FollowsTheCompositorComingAndGoing)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    X11CompositorSource source(x.display());
    ASSERT_TRUE(source.isWatching());
    EXPECT_FALSE(source.isRunning());
    QSignalSpy changes(&source, &CompositorSource::runningChanged);

    VELMORA_REQUIRE_STARTED(x.startCompositor());
    ASSERT_TRUE(waitUntil([&] { return source.isRunning(); }));
    X11CompositorSource later(x.display());
    EXPECT_TRUE(later.isRunning());

    ASSERT_TRUE(x.stopCompositor());
    ASSERT_TRUE(waitUntil([&] { return !source.isRunning() && !later.isRunning(); }));
    VELMORA_REQUIRE_STARTED(x.startCompositor());
    ASSERT_TRUE(waitUntil([&] { return source.isRunning(); }));
    EXPECT_EQ(answers(changes), (QList<bool>{true, false, true}));
}

// Every way an owner can leave counts: giving the selection up, destroying its window, closing
// its connection.
TEST(X11CompositorSourceTest, EveryWayOfLeavingTheSelectionCounts)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    X11CompositorSource source(x.display());
    ASSERT_TRUE(source.isWatching());

    enum class Leave { giveUp, destroyWindow, closeConnection };
    for (Leave leave : {Leave::giveUp, Leave::destroyWindow, Leave::closeConnection}) {
        auto owner = std::make_unique<XcbConnection>(x.display());
        ASSERT_TRUE(owner->isUsable());
        xcb_connection_t* c = owner->get();
        xcb_atom_t cm = XCB_ATOM_NONE;
        const std::array<XcbConnection::AtomName, 1> names{{{&cm, "_NET_WM_CM_S0"}}};
        owner->internAtoms(names, kGenerousWaitMs);
        ASSERT_NE(cm, XCB_ATOM_NONE);
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, owner->root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window, cm, XCB_CURRENT_TIME);
        xcb_flush(c);
        ASSERT_TRUE(waitUntil([&] { return source.isRunning(); }));

        switch (leave) {
        case Leave::giveUp:
            xcb_set_selection_owner(c, XCB_WINDOW_NONE, cm, XCB_CURRENT_TIME);
            break;
        case Leave::destroyWindow:
            xcb_destroy_window(c, window);
            break;
        case Leave::closeConnection:
            owner.reset();
            break;
        }
        if (owner)
            xcb_flush(c);
        ASSERT_TRUE(waitUntil([&] { return !source.isRunning(); })) << int(leave);
    }
}

// A display that cannot be reached has no compositor and is not watched.
TEST(X11CompositorSourceTest, UnreachableDisplayHasNoCompositor)
{
    X11CompositorSource source(QByteArrayLiteral(":9999"));
    EXPECT_FALSE(source.isWatching());
    EXPECT_FALSE(source.isRunning());
}

} // namespace
} // namespace velmora::test
