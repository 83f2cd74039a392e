// The curve drawn offscreen: the NOW marker where its value puts it, the tooltip under the
// pointer, and the curve card on the home page following the coordinator.
#include "dashboard/SanCurveModel.h"
#include "dashboard/V3CurveView.h"
#include "support/EventLoopWait.h"
#include "ui_kit/V3Palette.h"

#include "../ui_kit/RenderHelpers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace SanCurveModel;

class CurveViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(820, 220);
        view.setValues({{0, 80}, {4, 70}, {8, 60}, {16, 90}}, 57.9, 10, {Event(4, 5, QStringLiteral("屏 幕 凝 视"), -6)});
    }
    V3CurveView view;
};

TEST_F(CurveViewTest, NowDotAtItsPoint)
{
    const QPointF n = view.nowPoint();
    EXPECT_EQ(n, view.mapping().point(10, 57.9));
    const QImage image = test::renderWidget(view);
    EXPECT_TRUE(test::near(test::at(image, n.x() + 3.5, n.y()), V3Palette::purpleLight(), 12))
        << testing::PrintToString(test::at(image, n.x() + 3.5, n.y()));
    EXPECT_TRUE(test::near(test::at(image, n.x(), n.y()), Qt::white, 12)) << "the white centre";
}

// A refresh that moves NOW by a small part of a pixel (seconds of a day) leaves the curve as it
// is drawn; one that moves it a quarter of a device pixel, changes its label or the readings,
// draws it again.
TEST(CurveViewRefreshTest, NowRedrawnOnlyOnceItMovesAQuarterOfAPixel)
{
    const std::vector<Sample> samples = {{0, 80}, {4, 70}, {8, 60}, {16, 90}};
    const std::vector<Event> spans = {Event(4, 5, QStringLiteral("屏 幕 凝 视"), -6)};
    struct Case
    {
        const char* what;
        double value;
        double hours; // NOW moves on by
        double valuePixels; // and up by, in pixels
        double hourPixels; // and right by, in pixels
        bool newReading;
        bool redrawn;
    };
    const Case cases[] = {
        {"five seconds later", 57.9, 5.0 / 3600, 0, 0, false, false},
        {"a fifth of a pixel to the right", 57.9, 0, 0, 0.2, false, false},
        {"a fifth of a pixel lower", 57.9, 0, -0.2, 0, false, false},
        {"a third of a pixel to the right", 57.9, 0, 0, 1.0 / 3, false, true},
        {"a third of a pixel higher", 57.9, 0, 1.0 / 3, 0, false, true},
        {"a hundredth of a point lower, reading 58 instead of 59", 58.5, 0, -0.005, 0, false, true},
        {"a new reading", 57.9, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        V3CurveView view;
        view.resize(820, 220);
        view.setValues(samples, c.value, 10, spans);
        test::renderWidget(view);
        const QPointF before = view.nowPoint();
        const Mapping m = view.mapping();
        const double hour = 10 + c.hours + c.hourPixels * 24 / m.plot().width();
        const double value = c.value + c.valuePixels * 100 / m.plot().height();
        std::vector<Sample> next = samples;
        if (c.newReading)
            next.push_back({9, 58});
        view.setValues(next, value, hour, spans);
        EXPECT_EQ(view.samples().size(), c.redrawn ? next.size() : samples.size()) << c.what;
        EXPECT_EQ(view.nowPoint(), c.redrawn ? m.point(hour, value) : before) << c.what;
    }
}

TEST_F(CurveViewTest, HoverShowsTheTooltip)
{
    const Mapping m = view.mapping();
    const QPointF pointer(m.point(6, 0).x(), 100);
    view.hoverAt(pointer);
    ASSERT_TRUE(view.hoverHour());
    EXPECT_NEAR(*view.hoverHour(), 6, 1e-9);
    const QPointF h = m.point(6, valueAtHour(view.samples(), 6));
    const QPointF box(h.x(), std::max(m.plot().top() + 14, h.y() - 24));
    const QImage image = test::renderWidget(view);
    EXPECT_TRUE(test::near(test::at(image, box.x() - 51, box.y() + 8), V3Palette::cardBottom(), 6))
        << testing::PrintToString(test::at(image, box.x() - 51, box.y() + 8));
    // The NOW marker gives way to the tooltip.
    const QPointF n = view.nowPoint();
    EXPECT_FALSE(test::near(test::at(image, n.x() + 3.5, n.y()), V3Palette::purpleLight(), 12));

    // Past now or off the plot: no tooltip.
    view.hoverAt(QPointF(m.point(20, 0).x(), 100));
    EXPECT_FALSE(view.hoverHour());
    view.hoverAt(pointer);
    view.clearHover();
    EXPECT_FALSE(view.hoverHour());
}

// Real pointer moves over the widget set and clear the hour.
TEST_F(CurveViewTest, PointerEvents)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint pointer = view.mapping().point(6, 0).toPoint() + QPoint(0, -80);
    QTest::mouseMove(&view, pointer);
    ASSERT_TRUE(test::waitUntil([&] { return view.hoverHour().has_value(); }));
    EXPECT_NEAR(*view.hoverHour(), 6, 0.05);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.hoverHour());
}

// A view with no size draws nothing and answers no hover.
TEST_F(CurveViewTest, NoSize)
{
    view.resize(0, 0);
    view.hoverAt(QPointF(0, 0));
    EXPECT_FALSE(view.hoverHour());
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
}

} // namespace
} // namespace velmora
