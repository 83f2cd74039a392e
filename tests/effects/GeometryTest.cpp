#include "effects/EffectColor.h"
#include "effects/EffectInput.h"
#include "effects/GrowthClock.h"
#include "effects/Perimeter.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using test::kInf;
using test::kNaN;

// The walk goes clockwise from the top-left corner and wraps both ways.
TEST(PerimeterTest, WalksClockwiseAndWraps)
{
    const QRectF r(10, 20, 100, 50); // P = 300
    struct Case
    {
        double d;
        QPointF point;
        QPointF normal;
    };
    const Case cases[] = {
        {0, {10, 20}, {0, -1}},     {40, {50, 20}, {0, -1}},   {100, {110, 20}, {1, 0}},
        {125, {110, 45}, {1, 0}},   {150, {110, 70}, {0, 1}},  {200, {60, 70}, {0, 1}},
        {250, {10, 70}, {-1, 0}},   {275, {10, 45}, {-1, 0}},  {300, {10, 20}, {0, -1}},
        {-25, {10, 45}, {-1, 0}},   {640, {50, 20}, {0, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Perimeter::pointOnPerimeter(r, c.d), c.point) << c.d;
        EXPECT_EQ(Perimeter::perimeterNormal(r, c.d), c.normal) << c.d;
    }
}

// Side easing crowds towards the ends; the corner weight is 0.3 mid-side and 1 at the ends.
TEST(PerimeterTest, EasingAndCornerWeight)
{
    EXPECT_DOUBLE_EQ(Perimeter::sideEase(0), 0);
    EXPECT_DOUBLE_EQ(Perimeter::sideEase(0.5), 0.5);
    EXPECT_DOUBLE_EQ(Perimeter::sideEase(1), 1);
    EXPECT_DOUBLE_EQ(Perimeter::sideEase(0.25), 0.5 * std::pow(0.5, 1.4));
    EXPECT_DOUBLE_EQ(Perimeter::sideEase(0.75), 1 - 0.5 * std::pow(0.5, 1.4));
    EXPECT_DOUBLE_EQ(Perimeter::cornerWeight(0.5), 0.3);
    EXPECT_DOUBLE_EQ(Perimeter::cornerWeight(0), 1.0);
    EXPECT_DOUBLE_EQ(Perimeter::cornerWeight(1), 1.0);
}

// Hues outside 0..1 wrap round before a colour is made; other components are clamped.
TEST(EffectColorTest, HuesWrapAndComponentsClamp)
{
    struct Case
    {
        double hue;
        double expected;
    };
    for (const Case& c : {Case{0.25, 0.25}, Case{1.02, 0.02}, Case{-0.1, 0.9}, Case{3.5, 0.5}, Case{kNaN, 0},
                          Case{kInf, 0}, Case{1.0, 0}}) {
        const QColor color = EffectColor::fromHsb(c.hue, 0.5, 0.5, 1);
        ASSERT_TRUE(color.isValid()) << c.hue;
        EXPECT_NEAR(color.hsvHueF(), c.expected, 1e-4) << c.hue;
    }
    const QColor clamped = EffectColor::fromHsb(0.5, 1.4, -1, 2);
    EXPECT_FLOAT_EQ(clamped.hsvSaturationF(), 1.0f);
    EXPECT_FLOAT_EQ(clamped.valueF(), 0.0f);
    EXPECT_FLOAT_EQ(clamped.alphaF(), 1.0f);
    EXPECT_FLOAT_EQ(EffectColor::fromRgb(2, kNaN, 0.5, -1).redF(), 1.0f);
    EXPECT_FLOAT_EQ(EffectColor::fromRgb(2, kNaN, 0.5, -1).greenF(), 0.0f);
    EXPECT_FLOAT_EQ(EffectColor::fromRgb(2, kNaN, 0.5, -1).alphaF(), 0.0f);
}

// Counts are computed in double, truncated, clamped and only then converted.
TEST(EffectInputTest, CountsAndRectangles)
{
    EXPECT_EQ(EffectInput::count(7.9, 100), 7u);
    EXPECT_EQ(EffectInput::count(-3, 100), 0u);
    EXPECT_EQ(EffectInput::count(kNaN, 100), 0u);
    EXPECT_EQ(EffectInput::count(kInf, 100), 100u);
    EXPECT_EQ(EffectInput::count(1e300, 1800), 1800u);
    EXPECT_TRUE(EffectInput::usableRect(QRectF(0, 0, 1, 1)));
    EXPECT_FALSE(EffectInput::usableRect(QRectF(0, 0, 0, 10)));
    EXPECT_FALSE(EffectInput::usableRect(QRectF(0, 0, -5, 10)));
    EXPECT_FALSE(EffectInput::usableRect(QRectF(kNaN, 0, 5, 10)));
    EXPECT_FALSE(EffectInput::usableRect(QRectF(0, 0, kInf, 10)));
    EXPECT_EQ(EffectInput::finiteOrZero(kNaN), 0);
    EXPECT_EQ(EffectInput::finiteOrZero(-kInf), 0);
    EXPECT_EQ(EffectInput::finiteOrZero(0.6), 0.6);
}

// Growth runs from the start time; a retreat jumps to fully grown and rewinds to nothing.
TEST(GrowthClockTest, GrowthAndRetreatTable)
{
    const double start = 100;
    const double duration = 4;
    struct Case
    {
        const char* what;
        double now;
        RetreatTiming retreat;
        double progress;
        double time;
    };
    const RetreatTiming none;
    const RetreatTiming rewind{true, 110.0, 2.0};
    const Case cases[] = {
        {"at start", 100, none, 0, 0},
        {"half way", 102, none, 0.5, 2},
        {"not capped", 106, none, 1.5, 6},
        {"before start", 99, none, 0, -1},
        {"retreat not begun", 109, rewind, 1, 4},
        {"retreat begins", 110, rewind, 1, 4},
        {"retreat half", 111, rewind, 0.5, 2},
        {"retreat over", 112, rewind, 0, 0},
        {"long after", 150, rewind, 0, 0},
        {"flag without a start", 106, RetreatTiming{true, std::nullopt, 2.0}, 1.5, 6},
        {"zero retreat length", 106, RetreatTiming{true, 105.0, 0.0}, 1.5, 6},
        {"not retreating", 106, RetreatTiming{false, 105.0, 2.0}, 1.5, 6},
    };
    for (const Case& c : cases) {
        const GrowthFrame f = GrowthClock::growthAt(c.now, start, duration, c.retreat);
        EXPECT_DOUBLE_EQ(f.progress, c.progress) << c.what;
        EXPECT_DOUBLE_EQ(f.time, c.time) << c.what;
    }
}

// A growth duration that is not positive and finite grows at once instead of dividing by 0.
TEST(GrowthClockTest, UnusableDurationGrowsAtOnce)
{
    for (double d : {0.0, -1.0, kNaN, kInf}) {
        const GrowthFrame f = GrowthClock::growthAt(101, 100, d, {});
        EXPECT_EQ(f.progress, 1) << d;
        EXPECT_TRUE(std::isfinite(f.time)) << d;
        EXPECT_EQ(GrowthClock::growthAt(100, 100, d, {}).progress, 0) << d;
    }
}

// The loop time wraps by the loop length; a retreat only fades.
TEST(GrowthClockTest, LoopTimeAndRetreatOpacity)
{
    EXPECT_DOUBLE_EQ(GrowthClock::loopTime(135, 100, 30), 5);
    EXPECT_DOUBLE_EQ(GrowthClock::loopTime(100, 100, 30), 0);
    EXPECT_DOUBLE_EQ(GrowthClock::loopTime(95, 100, 30), -5);
    EXPECT_EQ(GrowthClock::loopTime(135, 100, 0), 0);
    EXPECT_EQ(GrowthClock::loopTime(135, 100, kNaN), 0);
    const RetreatTiming fade{true, 200.0, 1.0};
    EXPECT_EQ(GrowthClock::retreatOpacity(199, fade), 1);
    EXPECT_DOUBLE_EQ(GrowthClock::retreatOpacity(200.25, fade), 0.75);
    EXPECT_EQ(GrowthClock::retreatOpacity(203, fade), 0);
    EXPECT_EQ(GrowthClock::retreatOpacity(203, {}), 1);
}

} // namespace
} // namespace velmora
