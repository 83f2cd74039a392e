// Whether the main window is really on screen: shown, hidden, minimised, released.
#include "dashboard/MainWindowVisibility.h"
#include "platform/fake/FakeWindowCoverage.h"

#include "support/EventLoopWait.h"

#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {
namespace {

// True from creation until a window is attached; from then on it follows the window.
TEST(MainWindowVisibilityTest, FollowsShowHideAndMinimise)
{
    MainWindowVisibility visibility;
    EXPECT_TRUE(visibility.isAnimating());
    QSignalSpy spy(&visibility, &MainWindowVisibility::isAnimatingChanged);

    QWidget window;
    window.resize(300, 200);
    visibility.attach(&window);
    EXPECT_FALSE(visibility.isAnimating()) << "a window not shown yet is off screen";
    EXPECT_EQ(spy.count(), 1);

    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    window.showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    window.showNormal();
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    window.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    EXPECT_EQ(spy.count(), 5) << "one signal per real change";
}

// Events that do not change the outcome publish nothing.
TEST(MainWindowVisibilityTest, NoSignalWithoutAChange)
{
    MainWindowVisibility visibility;
    QWidget window;
    window.resize(300, 200);
    window.show();
    visibility.attach(&window);
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    QSignalSpy spy(&visibility, &MainWindowVisibility::isAnimatingChanged);
    window.resize(320, 220);
    window.update();
    visibility.recompute();
    // A real change after them: once it is announced, the events above have been handled.
    window.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}

// A released window counts as off screen at the next evaluation; a new window replaces it.
TEST(MainWindowVisibilityTest, ReleasedWindowAndReattach)
{
    MainWindowVisibility visibility;
    auto window = std::make_unique<QWidget>();
    window->show();
    visibility.attach(window.get());
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    window.reset();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    EXPECT_EQ(visibility.window(), nullptr);

    QWidget second;
    second.show();
    visibility.attach(&second);
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
}

// A window fully covered by others counts as off screen; uncovering it brings it back. The
// source watches the window's native id.
TEST(MainWindowVisibilityTest, FullyCoveredWindowIsOffScreen)
{
    FakeWindowCoverage coverage;
    MainWindowVisibility visibility;
    visibility.setCoverageSource(&coverage);
    QWidget window;
    window.show();
    visibility.attach(&window);
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    EXPECT_EQ(coverage.watchedWindow(), window.windowHandle()->winId());

    coverage.setCovered(true);
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    coverage.setCovered(false);
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
}

} // namespace
} // namespace velmora
