// The orb's models: colour keyframes, the liquid's level, the wave paths and the restart rule.
#include "dashboard/OrbGeometry.h"
#include "dashboard/OrbMotion.h"
#include "dashboard/SanColorScheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace velmora {
namespace {

QColor hex(const char* s)
{
    return QColor(QString::fromLatin1(s));
}

void expectScheme(const SanColorScheme& s, std::initializer_list<const char*> colors)
{
    const QColor* fields[] = {&s.liquidTop, &s.liquidMid, &s.liquidBottom, &s.backTop,
                              &s.backBottom, &s.textColor, &s.textShadow};
    int i = 0;
    for (const char* c : colors) {
        EXPECT_EQ(fields[i]->name(), hex(c).name()) << "colour " << i;
        EXPECT_EQ(fields[i]->alphaF(), 1.0f);
        ++i;
    }
}

// SAN 100 and 0 give the end keyframes exactly; 110 counts as 100 and -5 (and NaN) as 0.
TEST(SanColorSchemeTest, EndKeyframesAndClamping)
{
    const auto top = {"#a8ffec", "#5ce8c5", "#1f6faa", "#4cb8a8", "#0e3550", "#ffffff", "#0e3550"};
    const auto bottom = {"#ff5552", "#a01818", "#40080f", "#801010", "#180408", "#ffb8b0", "#3a0008"};
    expectScheme(SanColorScheme::forSan(100), top);
    expectScheme(SanColorScheme::forSan(110), top);
    expectScheme(SanColorScheme::forSan(0), bottom);
    expectScheme(SanColorScheme::forSan(-5), bottom);
    expectScheme(SanColorScheme::forSan(std::numeric_limits<double>::quiet_NaN()), bottom);
    expectScheme(SanColorScheme::forSan(50), {"#e89fe0", "#b060c8", "#6a1a78", "#90388f", "#3a0840", "#ffe8fa", "#4a0a50"});
}

// SAN 65 lies halfway between the keyframes for 80 and 50, channel by channel.
TEST(SanColorSchemeTest, HalfwayBetweenKeyframes)
{
    const SanColorScheme s = SanColorScheme::forSan(65);
    const QColor at80 = hex("#C89EFF");
    const QColor at50 = hex("#E89FE0");
    EXPECT_NEAR(s.liquidTop.redF(), (at80.red() + at50.red()) / 2.0 / 255, 1e-4);
    EXPECT_NEAR(s.liquidTop.greenF(), (at80.green() + at50.green()) / 2.0 / 255, 1e-4);
    EXPECT_NEAR(s.liquidTop.blueF(), (at80.blue() + at50.blue()) / 2.0 / 255, 1e-4);
    const QColor shadow80 = hex("#28104F");
    const QColor shadow50 = hex("#4A0A50");
    EXPECT_NEAR(s.textShadow.redF(), (shadow80.red() + shadow50.red()) / 2.0 / 255, 1e-4);
}

// The liquid layers carry their own opacities; the readout's colours stay opaque.
TEST(SanColorSchemeTest, LayerOpacities)
{
    const SanColorScheme s = SanColorScheme::forSan(72).withLayerOpacities();
    EXPECT_NEAR(s.liquidTop.alphaF(), 0.95, 1e-4);
    EXPECT_NEAR(s.liquidMid.alphaF(), 0.95, 1e-4);
    EXPECT_NEAR(s.liquidBottom.alphaF(), 1.0, 1e-4);
    EXPECT_NEAR(s.backTop.alphaF(), 0.7, 1e-4);
    EXPECT_NEAR(s.backBottom.alphaF(), 0.95, 1e-4);
    EXPECT_NEAR(s.textColor.alphaF(), 1.0, 1e-4);
}

// On a 150 x 150 orb (d 0.75, R 60) the front rest line lies on the flask's bottom at SAN 0,
// at 71.625 at SAN 50 and 9d above the top at SAN 100; the back wave rests 2d lower.
TEST(OrbGeometryTest, LevelAndWaveBaselines)
{
    const OrbGeometry g = OrbGeometry::forSize(QSizeF(150, 150));
    EXPECT_DOUBLE_EQ(g.unit, 0.75);
    EXPECT_DOUBLE_EQ(g.radius, 60);
    const std::pair<double, double> levels[] = {{0, 135}, {50, 71.625}, {100, 8.25}, {110, 8.25}, {-5, 135}};
    for (const auto& [san, y] : levels)
        EXPECT_DOUBLE_EQ(g.level(san), y) << san;
    const OrbWave front = g.frontWave(g.level(50));
    const OrbWave back = g.backWave(g.level(50));
    EXPECT_DOUBLE_EQ(front.baseline, 71.625);
    EXPECT_DOUBLE_EQ(back.baseline, 73.125);
    EXPECT_EQ(front, (OrbWave{71.625, 3, 52.5, 4.2, 1}));
    EXPECT_EQ(back, (OrbWave{73.125, 2.25, 67.5, 6.5, -1}));
}

// A wave's surface has 129 points in 128 equal steps from -L to W + L; the phase shifts it by
// a share of its wavelength in its direction, and the liquid closes 10 points below the view.
TEST(OrbGeometryTest, WavePathPoints)
{
    const OrbGeometry g = OrbGeometry::forSize(QSizeF(150, 150));
    const OrbWave front = g.frontWave(g.level(50));
    const QList<QPointF> pts = g.surface(front, 0);
    ASSERT_EQ(pts.size(), 129);
    EXPECT_DOUBLE_EQ(pts.first().x(), -52.5);
    EXPECT_DOUBLE_EQ(pts.last().x(), 150 + 52.5);
    EXPECT_NEAR(pts[1].x() - pts[0].x(), (150 + 105) / 128.0, 1e-9);
    for (const QPointF& p : pts)
        EXPECT_NEAR(p.y(), front.baseline + front.amplitude * std::sin(2 * std::numbers::pi * p.x() / front.wavelength),
                    1e-9);
    // A quarter phase moves the front wave a quarter wavelength to the right.
    const QList<QPointF> shifted = g.surface(front, 0.25);
    const double x = pts[40].x();
    EXPECT_NEAR(shifted[40].y(),
                front.baseline + front.amplitude * std::sin(2 * std::numbers::pi * (x - 0.25 * 52.5) / 52.5), 1e-9);
    // Phase 1 is phase 0 again: the loop is seamless.
    const QList<QPointF> full = g.surface(front, 1);
    for (qsizetype i = 0; i < pts.size(); ++i)
        EXPECT_NEAR(full[i].y(), pts[i].y(), 1e-9);

    const QPainterPath path = g.liquidPath(front, 0);
    ASSERT_EQ(path.elementCount(), 129 + 3);
    EXPECT_EQ(QPointF(path.elementAt(129)), QPointF(150 + 52.5, 160));
    EXPECT_EQ(QPointF(path.elementAt(130)), QPointF(-52.5, 160));
}

// A frame repaints only the band the two surfaces sweep (front crest to back trough), inside
// the flask; with the flask full the waves roll above it and nothing there moves.
TEST(OrbGeometryTest, MotionBand)
{
    const OrbGeometry g = OrbGeometry::forSize(QSizeF(150, 150));
    const QRectF band = g.motionBand(g.level(50));
    EXPECT_DOUBLE_EQ(band.top(), 71.625 - 3 - 1);
    EXPECT_DOUBLE_EQ(band.bottom(), 73.125 + 2.25 + 1);
    EXPECT_DOUBLE_EQ(band.left(), 15);
    EXPECT_DOUBLE_EQ(band.right(), 135);
    EXPECT_TRUE(g.motionBand(g.level(100)).isEmpty());
    EXPECT_DOUBLE_EQ(g.motionBand(g.level(0)).bottom(), 135);
    // Every surface point of both waves at any phase lies within the band's rows.
    for (double phase : {0.0, 0.3, 0.7})
        for (const OrbWave& w : {g.frontWave(g.level(50)), g.backWave(g.level(50))})
            for (const QPointF& p : g.surface(w, phase)) {
                EXPECT_GE(p.y(), band.top());
                EXPECT_LE(p.y(), band.bottom());
            }
}

// Small SAN steps (89.9, 90.0, 90.1, 90.2) never restart the waves but the level still follows
// the latest value; a jump of 5, a pause, a resume or a new size restarts them.
TEST(OrbMotionTest, RestartRule)
{
    OrbMotion m;
    const QSizeF size(150, 150);
    EXPECT_TRUE(m.update(89.9, false, size, 10)) << "the first update starts the waves";
    EXPECT_FALSE(m.update(90.0, false, size, 11));
    EXPECT_FALSE(m.update(90.1, false, size, 12));
    EXPECT_FALSE(m.update(90.2, false, size, 13));
    EXPECT_DOUBLE_EQ(m.san(), 90.2) << "the level follows the latest SAN";
    EXPECT_DOUBLE_EQ(m.restartedAt(), 10);

    OrbMotion jump;
    jump.update(80, false, size, 0);
    EXPECT_TRUE(jump.update(85, false, size, 5));
    EXPECT_TRUE(jump.update(84.75, false, size, 6)) << "0.25 counts";
    EXPECT_TRUE(jump.update(84.75, true, size, 7)) << "pausing";
    EXPECT_DOUBLE_EQ(jump.phase(4.2, 9), 0) << "paused waves stand at phase 0";
    EXPECT_TRUE(jump.update(84.75, false, size, 8)) << "resuming restarts from phase 0";
    EXPECT_DOUBLE_EQ(jump.phase(4.2, 8), 0);
    EXPECT_NEAR(jump.phase(4.2, 8 + 2.1), 0.5, 1e-9);
    EXPECT_NEAR(jump.phase(4.2, 8 + 4.2 + 1.05), 0.25, 1e-9);
    EXPECT_TRUE(jump.update(84.75, false, QSizeF(200, 200), 9)) << "a new size";
    EXPECT_TRUE(jump.update(100, false, QSizeF(200, 200), 10));
    EXPECT_FALSE(jump.update(130, false, QSizeF(200, 200), 11)) << "above 100 counts as 100";
    EXPECT_DOUBLE_EQ(jump.san(), 100);
}

} // namespace
} // namespace velmora
