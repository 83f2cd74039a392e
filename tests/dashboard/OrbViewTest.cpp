// The orb widget alone: its square, its frame timer and the repaint of one frame.
#include "dashboard/V3SanOrbView.h"

#include "../ui_kit/RenderHelpers.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The widget leaves room around the orb square for the ring and its glow, and the square stays
// centred; the frame timer runs only while shown and not paused.
TEST(OrbViewTest, SquareAndTimer)
{
    V3SanOrbView orb;
    orb.setOrbSize(120);
    const double view = V3SanOrbView::viewSizeFor(120);
    EXPECT_GE(view, 120 * 1.28 + 20) << "the ring is 3.2 R wide, with a glow of 10";
    orb.resize(int(view), int(view));
    EXPECT_EQ(orb.orbRect().center(), QRectF(orb.rect()).center());
    EXPECT_DOUBLE_EQ(orb.orbRect().width(), 120);

    EXPECT_FALSE(orb.isTicking()) << "not shown";
    orb.show();
    EXPECT_TRUE(orb.isTicking());
    orb.setPaused(true);
    EXPECT_FALSE(orb.isTicking());
    orb.setPaused(false);
    EXPECT_TRUE(orb.isTicking());
    orb.hide();
    EXPECT_FALSE(orb.isTicking());
}

// The orb draws nothing outside the ring's reach and something at its centre, for any size.
TEST(OrbViewTest, PaintsInsideItsReach)
{
    for (double size : {120.0, 150.0, 200.0}) {
        V3SanOrbView orb;
        orb.setOrbSize(size);
        const int view = int(V3SanOrbView::viewSizeFor(size));
        orb.resize(view, view);
        const QImage image = test::renderWidget(orb);
        EXPECT_EQ(test::at(image, 0, 0).alpha(), 0) << size;
        EXPECT_EQ(test::at(image, view - 1, view - 1).alpha(), 0) << size;
        const QPointF c = orb.orbRect().center();
        EXPECT_EQ(test::at(image, c.x() - size * 0.2, c.y() + size * 0.2).alpha(), 255) << size;
    }
}

} // namespace
} // namespace velmora
