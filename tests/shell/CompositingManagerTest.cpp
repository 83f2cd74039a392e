#include "shell/CompositingManager.h"

#include "support/XServerFixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::XServerFixture;

// The answer follows the compositor's selection: none on a bare server, yes once xcompmgr runs,
// and no for a display that cannot be reached.
TEST(CompositingManagerTest, FollowsTheCompositorSelection)
{
    XServerFixture bare;
    VELMORA_REQUIRE_STARTED(bare.start());
    EXPECT_FALSE(CompositingManager::isRunningOnX11(bare.display()));

    XServerFixture composited;
    VELMORA_REQUIRE_STARTED(composited.start({.compositor = true}));
    EXPECT_TRUE(CompositingManager::isRunningOnX11(composited.display()));

    EXPECT_FALSE(CompositingManager::isRunningOnX11(QByteArrayLiteral(":9999")));
}

// Offscreen (the tests' platform) has no compositor to draw translucent windows.
TEST(CompositingManagerTest, OffscreenPlatformIsNotComposited)
{
    EXPECT_FALSE(CompositingManager::isRunning());
}

} // namespace
} // namespace velmora
