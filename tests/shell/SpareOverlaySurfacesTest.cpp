#include "shell/SpareOverlaySurfaces.h"

#include "platform/fake/FakeOverlaySurface.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

std::unique_ptr<OverlaySurface> surfaceOf(const QSize& size)
{
    auto surface = std::make_unique<FakeOverlaySurface>();
    surface->setGeometry(QRect(QPoint(0, 0), size));
    return surface;
}

// A surface handed back is handed out again for a window of its size only, at most two are
// kept (the oldest goes), and all go once none was asked for within the keeping time.
TEST(SpareOverlaySurfaces, HandsBackSurfacesOfTheSizeAskedForUntilTheyExpire)
{
    SpareOverlaySurfaces spare(50);
    EXPECT_EQ(spare.take(QSize(1920, 1080)), nullptr) << "nothing kept yet";

    std::unique_ptr<OverlaySurface> screen = surfaceOf(QSize(1920, 1080));
    const OverlaySurface* screenSurface = screen.get();
    spare.give(std::move(screen));
    spare.give(nullptr);
    EXPECT_EQ(spare.count(), 1u);
    EXPECT_EQ(spare.take(QSize(800, 600)), nullptr) << "another size makes a new surface";
    std::unique_ptr<OverlaySurface> taken = spare.take(QSize(1920, 1080));
    EXPECT_EQ(taken.get(), screenSurface);
    EXPECT_EQ(spare.count(), 0u);

    spare.give(std::move(taken));
    spare.give(surfaceOf(QSize(800, 600)));
    spare.give(surfaceOf(QSize(640, 480)));
    EXPECT_EQ(spare.count(), 2u);
    EXPECT_EQ(spare.take(QSize(1920, 1080)), nullptr) << "the oldest went when a third came";
    EXPECT_NE(spare.take(QSize(640, 480)), nullptr);

    EXPECT_TRUE(test::waitUntil([&] { return spare.count() == 0; })) << "kept surfaces expire";
    EXPECT_EQ(spare.take(QSize(800, 600)), nullptr);
}

} // namespace
