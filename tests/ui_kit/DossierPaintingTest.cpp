#include "ui_kit/CornerMark.h"
#include "ui_kit/DiamondSep.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/PlaqueOrnament.h"
#include "ui_kit/RegionPaint.h"
#include "ui_kit/V3Backdrop.h"
#include "ui_kit/V3BarRow.h"
#include "ui_kit/V3Card.h"
#include "ui_kit/V3Icon.h"
#include "ui_kit/V3Palette.h"

#include "RenderHelpers.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using test::at;
using test::near;
using test::over;
using test::paintImage;

class AtRatio : public ::testing::TestWithParam<qreal>
{
};

INSTANTIATE_TEST_SUITE_P(Dpr, AtRatio, ::testing::Values(1.0, 2.0));

// The backdrop's vertical gradient runs from bgVoid at the top to (6, 3, 18) at the bottom, where
// neither glow reaches; under the top glow's centre the purple glow adds 0.3 of (80, 30, 140).
TEST_P(AtRatio, BackdropGradientEndsAndGlow)
{
    const QSize size(1600, 1000);
    const QImage img = paintImage(size, GetParam(), [&](QPainter& p) { V3Backdrop::paint(p, QRectF(QPointF(), size)); });
    EXPECT_TRUE(near(at(img, 0, 0), QColor(2, 1, 10), 2)) << at(img, 0, 0).name().toStdString();
    EXPECT_TRUE(near(at(img, 0, 999), QColor(6, 3, 18), 2)) << at(img, 0, 999).name().toStdString();
    const QColor topGlow = over(QColor(80, 30, 140, 77), QColor(2, 1, 10));
    EXPECT_TRUE(near(at(img, 800, 0), topGlow, 3)) << at(img, 800, 0).name().toStdString();
    // The bottom-right glow: 0.2 of (50, 20, 110) over the gradient's bottom colour.
    EXPECT_TRUE(near(at(img, 1599, 999), over(QColor(50, 20, 110, 51), QColor(6, 3, 18)), 3));
}

// Stars sit at fractions of the area with radii in points: the seventh (x 0.05) on a 400-point
// view is centred 20 points from the left edge.
TEST_P(AtRatio, StarsScaleInPositionNotRadius)
{
    const QSize size(400, 300);
    const QImage img = paintImage(size, GetParam(), [&](QPainter& p) { V3Backdrop::paint(p, QRectF(QPointF(), size)); });
    const double y = 0.47 * 300;
    const QColor star = at(img, 20, y);
    const QColor beside = at(img, 23, y);
    EXPECT_GT(star.red(), beside.red() + 40);
    EXPECT_LT(std::abs(beside.red() - at(img, 26, y).red()), 3);
}

// The card is a rounded rectangle of radius 14: the corner pixel outside the arc stays clear,
// the top of the gradient is cardTop, the bottom cardBottom, and a 1-point border of
// (168, 116, 255) at 0.16 lies inside the edge.
TEST_P(AtRatio, CardCornerRadiusGradientAndBorder)
{
    const QRectF card(10, 10, 200, 120);
    V3CardStyle style;
    style.withCorners = false;
    const QImage img = paintImage({220, 140}, GetParam(), [&](QPainter& p) { V3Card::paintCard(p, card, style); });
    EXPECT_EQ(at(img, 13, 13).alpha(), 0) << "outside the 14-point arc";
    EXPECT_EQ(at(img, 9, 60).alpha(), 0);
    EXPECT_GT(at(img, 16.5, 16.5).alpha(), 200) << "inside the arc";
    const QColor border = QColor(168, 116, 255, 41);
    const QColor topFill = at(img, 110, 12);
    EXPECT_TRUE(near(topFill, V3Palette::cardTop(), 4)) << topFill.name(QColor::HexArgb).toStdString();
    EXPECT_TRUE(near(at(img, 110, 127), V3Palette::cardBottom(), 4));
    EXPECT_TRUE(near(at(img, 110, 10), over(border, topFill), 4)) << at(img, 110, 10).name(QColor::HexArgb).toStdString();
    EXPECT_TRUE(near(at(img, 10, 70), over(border, at(img, 12, 70)), 4));
}

// A background picture's top-left corner lies at (extraLeading - 30, extraTop - 30) from the
// card's, and only its part inside the card is drawn.
TEST_P(AtRatio, CardBackgroundPictureIsPlacedAndClipped)
{
    const QRectF card(20, 20, 240, 200);
    V3CardStyle plain;
    plain.withCorners = false;
    V3CardStyle pictured = plain;
    pictured.backgroundIcon = QStringLiteral("vessel");
    pictured.backgroundIconSize = 180;
    pictured.backgroundIconExtraLeading = 24;
    pictured.backgroundIconExtraTop = -10;
    const QSize size(280, 240);
    const QImage a = paintImage(size, GetParam(), [&](QPainter& p) { V3Card::paintCard(p, card, plain); });
    const QImage b = paintImage(size, GetParam(), [&](QPainter& p) { V3Card::paintCard(p, card, pictured); });
    QRect changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty()) << "the picture shows";
    const qreal dpr = GetParam();
    const QRectF picture(card.left() - 6, card.top() - 40, 180, 180);
    const QRectF inside = picture.intersected(card);
    EXPECT_GE(changed.left() / dpr, inside.left() - 0.5);
    EXPECT_GE(changed.top() / dpr, inside.top() - 0.5);
    EXPECT_LE((changed.right() + 1) / dpr, inside.right() + 0.5);
    EXPECT_LE((changed.bottom() + 1) / dpr, inside.bottom() + 0.5);
    // A name without a picture draws the card exactly as without one.
    pictured.backgroundIcon = QStringLiteral("no-such-picture");
    const QImage c = paintImage(size, GetParam(), [&](QPainter& p) { V3Card::paintCard(p, card, pictured); });
    EXPECT_EQ(a, c);
}

// Ring marks (tick and triangle) are drawn only in the two top corners; the top-left triangle
// shows in purpleLight over the card.
TEST_P(AtRatio, CornerTrianglesOnlyAtTheTop)
{
    const QRectF card(20, 20, 160, 120);
    const QImage marks = paintImage({200, 160}, GetParam(), [&](QPainter& p) { V3CornerOverlay::paintMarks(p, card); });
    // Two points in from the marks' frame corner (one point out from the card's): inside a triangle.
    EXPECT_GT(at(marks, card.left() + 1.5, card.top() + 1.5).alpha(), 200);
    EXPECT_GT(at(marks, card.right() - 1.5, card.top() + 1.5).alpha(), 200);
    EXPECT_LT(at(marks, card.left() + 1.5, card.bottom() - 1.5).alpha(), 30);
    EXPECT_LT(at(marks, card.right() - 1.5, card.bottom() - 1.5).alpha(), 30);
    const QImage img = paintImage({200, 160}, GetParam(), [&](QPainter& p) { V3Card::paintCard(p, card, V3CardStyle{}); });
    const QColor triangle = at(img, card.left() + 1.5, card.top() + 1.5);
    EXPECT_TRUE(near(QColor(triangle.rgb()), V3Palette::purpleLight(), 20)) << triangle.name().toStdString();
    EXPECT_GT(triangle.alpha(), 200);
}

// A mark in a 20 x 32 frame scales by 20/24: its outer bracket reaches 15 points along each edge
// and nothing lies beyond it.
TEST_P(AtRatio, CornerMarkScalesToTheSmallerSide)
{
    const QImage img = paintImage({40, 40}, GetParam(), [&](QPainter& p) {
        CornerMark::paintMark(p, QRectF(0, 0, 20, 32), false);
    });
    EXPECT_GT(at(img, 14.5, 0).alpha(), 100);
    EXPECT_EQ(at(img, 16.5, 0).alpha(), 0);
    EXPECT_GT(at(img, 0, 14.5).alpha(), 100);
    EXPECT_EQ(at(img, 0, 16.5).alpha(), 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 17; x < 40; ++x)
            ASSERT_EQ(at(img, x, y).alpha(), 0) << x << "," << y;
}

// Progress is clamped to 0..1 as max(0, min(1, p)); NaN gives a full bar.
TEST(V3BarRowTest, ProgressClamp)
{
    const struct { double in; double out; } rows[] = {
        {1.7, 1}, {-0.2, 0}, {0.5, 0.5}, {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 1}, {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(V3BarRow::clampedProgress(row.in), row.out) << row.in;
        V3BarRow bar(nullptr, QStringLiteral("x"), row.in, QStringLiteral("1"), V3BarRow::BarTint::Teal);
        EXPECT_EQ(bar.progress(), row.out);
    }
}

// The fill covers the progress share of the bar: at half progress the first quarter is filled
// with the tint's gradient, the last quarter shows only the track; at 0 nothing is filled.
TEST_P(AtRatio, BarFillFollowsProgress)
{
    const QRectF bar(0, 10, 200, 9);
    const QColor track = V3Palette::withOpacity(QColor(40, 25, 70), 0.6);
    const QImage half = paintImage({200, 30}, GetParam(), [&](QPainter& p) {
        V3BarRow::paintBar(p, bar, 0.5, V3BarRow::BarTint::Gold);
    });
    const QImage empty = paintImage({200, 30}, GetParam(), [&](QPainter& p) {
        V3BarRow::paintBar(p, bar, -0.2, V3BarRow::BarTint::Gold);
    });
    EXPECT_GT(at(half, 50, 16).red(), 120) << "gold fill";
    EXPECT_TRUE(near(at(half, 170, 14.5), track, 6)) << at(half, 170, 14.5).name(QColor::HexArgb).toStdString();
    EXPECT_TRUE(near(at(empty, 50, 14.5), track, 6));
    EXPECT_EQ(at(empty, 50, 4).alpha(), 0) << "no glow without a fill";
}

// The tint's gradient spans the fill capsule itself, so a half bar still ends in the tint's last
// colour and starts in its first.
TEST_P(AtRatio, BarGradientSpansTheFill)
{
    const QRectF bar(0, 10, 200, 9);
    const QImage half = paintImage({200, 30}, GetParam(), [&](QPainter& p) {
        V3BarRow::paintBar(p, bar, 0.5, V3BarRow::BarTint::Gold);
    });
    // Sampled on the bar's middle row, where the white highlight has faded to clear.
    const QColor end = at(half, 94, 14.6);
    EXPECT_GT(end.red(), 222) << "near gold (240, 198, 116) at the fill's end";
    EXPECT_GT(end.green(), 175);
    const QColor start = at(half, 6, 14.6);
    EXPECT_LT(start.red(), 165) << "near (140, 101, 32) at the fill's start";
}

// The 16-point settings glyph draws its spokes from 6.4 to 7.68 points from the centre.
TEST(V3IconTest, SettingsSpokesRadius)
{
    const QImage img = paintImage({16, 16}, 8, [](QPainter& p) {
        V3Icon::drawGlyph(p, V3Icon::Glyph::Settings, QRectF(0, 0, 16, 16));
    });
    EXPECT_GT(at(img, 8 + 7.0, 8).alpha(), 100);
    EXPECT_EQ(at(img, 8 + 5.2, 8).alpha(), 0);
    EXPECT_EQ(at(img, 8 + 7.95, 8).alpha(), 0);
}

// A 64 x 32 ornament scales by 0.5 and stays within its top-left 32 x 32 points.
TEST_P(AtRatio, OrnamentScalesToTheSmallerSide)
{
    const QImage img = paintImage({64, 32}, GetParam(), [](QPainter& p) {
        PlaqueOrnament::paintDrawing(p, QRectF(0, 0, 64, 32), true);
    });
    bool drawn = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const int a = at(img, x, y).alpha();
            if (x >= 18) {
                ASSERT_EQ(a, 0) << x << "," << y;
            }
            drawn = drawn || a > 0;
        }
    EXPECT_TRUE(drawn);
}

// The separator's diamond is purpleLine at its centre; its hairlines fade to clear at the ends.
TEST(DiamondSepTest, DiamondAndFadingLines)
{
    const QImage img = paintImage({200, 20}, 1, [](QPainter& p) { DiamondSep::paint(p, QRectF(0, 0, 200, 20)); });
    EXPECT_TRUE(near(at(img, 100, 10), V3Palette::purpleLine(), 3));
    EXPECT_LT(at(img, 1, 10).alpha(), 2);
    EXPECT_GT(at(img, 85, 10).alpha(), at(img, 20, 10).alpha() + 5);
    EXPECT_GT(at(img, 115, 10).alpha(), at(img, 180, 10).alpha() + 5);
}

// A cached layer is painted once per size, pixel ratio and key.
TEST(LayerCacheTest, RepaintsOnlyWhenInputsChange)
{
    LayerCache cache;
    int paints = 0;
    auto paint = [&](QPainter&) { ++paints; };
    cache.layer({10, 10}, 1, QStringLiteral("a"), paint);
    cache.layer({10, 10}, 1, QStringLiteral("a"), paint);
    EXPECT_EQ(paints, 1);
    cache.layer({10, 11}, 1, QStringLiteral("a"), paint);
    cache.layer({10, 11}, 2, QStringLiteral("a"), paint);
    cache.layer({10, 11}, 2, QStringLiteral("b"), paint);
    EXPECT_EQ(paints, 4);
    EXPECT_EQ(cache.layer({10, 11}, 2, QStringLiteral("b"), paint).size(), QSize(20, 22));
}

// A layer knows where it has ink, in tiles grown to whole points: copied only there, it paints
// the same pixels as copied whole, over anything.
TEST_P(AtRatio, LayerCacheKnowsWhereItHasInk)
{
    const qreal dpr = GetParam();
    LayerCache cache;
    const QSize size(100, 60);
    const QPixmap& layer = cache.layer(size, dpr, QStringLiteral("ink"), [](QPainter& p) {
        p.fillRect(QRectF(3, 4, 10, 3), QColor(200, 100, 50, 180));
        p.setPen(QColor(20, 200, 90));
        p.drawEllipse(QRectF(40, 8, 50, 50));
    });
    EXPECT_LT(cache.ink().boundingRect().right(), 96) << "clear columns on the right stay out";
    EXPECT_FALSE(cache.ink().contains(QPoint(5, 58))) << "clear rows at the bottom stay out";
    EXPECT_TRUE(cache.ink().contains(QPoint(5, 5)));
    EXPECT_TRUE(cache.ink().contains(QPoint(65, 8)));
    EXPECT_FALSE(cache.ink().contains(QPoint(20, 40))) << "clear tiles stay out";
    EXPECT_FALSE(cache.ink().contains(QPoint(65, 33))) << "the ring's clear middle stays out";

    QImage under(size * dpr, QImage::Format_ARGB32_Premultiplied);
    under.setDevicePixelRatio(dpr);
    for (int y = 0; y < under.height(); ++y) {
        for (int x = 0; x < under.width(); ++x)
            under.setPixelColor(x, y, QColor(x % 256, y % 256, 120, 90 + (x * y) % 160));
    }
    const QRegion exposed(QRect(0, 0, 70, 40));
    auto copy = [&](const QRegion& where) {
        return paintImage(size, dpr, [&](QPainter& p) {
            p.drawImage(0, 0, under);
            paintByRects(p, where, [&] { p.drawPixmap(0, 0, layer); });
        });
    };
    EXPECT_EQ(copy(exposed & cache.ink()), copy(exposed));

    cache.invalidate();
    EXPECT_TRUE(cache.ink().isEmpty());
    cache.layer(size, dpr, QStringLiteral("clear"), [](QPainter&) {});
    EXPECT_TRUE(cache.ink().isEmpty()) << "a clear layer has no ink";
}

// A cached layer copied rectangle by rectangle of the exposed region lands exactly where a copy
// clipped to the whole region does, and the painter's clip is left as it was.
TEST_P(AtRatio, PaintByRectsCopiesOnlyTheExposedRegion)
{
    const QSize size(120, 80);
    QImage layer(size * GetParam(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(GetParam());
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x)
            layer.setPixelColor(x, y, QColor(x % 256, y % 256, 200, 128 + (x + y) % 128));
    }
    const QRegion regions[] = {
        QRegion(10, 10, 30, 20),
        QRegion(10, 10, 30, 20) + QRegion(60, 40, 50, 30),
        QRegion(0, 0, 120, 10) + QRegion(0, 70, 120, 10) + QRegion(50, 20, 5, 40),
        QRegion(),
    };
    for (const QRegion& exposed : regions) {
        const QImage expected = paintImage(size, GetParam(), [&](QPainter& p) {
            p.setClipRegion(exposed);
            p.drawImage(0, 0, layer);
        });
        const QImage actual = paintImage(size, GetParam(), [&](QPainter& p) {
            paintByRects(p, exposed, [&] { p.drawImage(0, 0, layer); });
            EXPECT_FALSE(p.hasClipping());
        });
        EXPECT_EQ(actual, expected) << exposed.rectCount() << " rectangles";
    }
}

// A card with padding 16 insets its content by 18 points left and right and 16 top and bottom,
// and keeps it at the top.
TEST(V3CardTest, ContentInsets)
{
    V3CardStyle style;
    style.padding = 16;
    V3Card card(style);
    auto* label = new QLabel(QStringLiteral("content"));
    label->setFixedSize(100, 20);
    card.addContent(label);
    card.resize(300, 200);
    card.layout()->activate();
    EXPECT_EQ(label->geometry().topLeft(), QPoint(18, 16));
    style.padding = std::numeric_limits<double>::quiet_NaN();
    card.setCardStyle(style);
    card.layout()->activate();
    EXPECT_EQ(label->geometry().topLeft(), QPoint(2, 0));
}

} // namespace
} // namespace velmora
