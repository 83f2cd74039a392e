#include "effects/PixelGenerator.h"
#include "effects/PixelRenderer.h"
#include "effects/SplitMix64Generator.h"
#include "effects/SystemRandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

const QRectF kScreen(0, 0, 1440, 900);

// count = ⌊(1.2 intensity + 0.05) × F × P⌋, at most 1800, with F from the density.
TEST(PixelGeneratorTest, CountFollowsIntensityDensityAndPerimeter)
{
    struct Case
    {
        double intensity, density;
        QRectF rect;
        std::size_t count;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.6, 0.6, kScreen, 1800},                   // asks for about 8360
        {0.5, 0.5, QRectF(0, 0, 200, 100), 780},     // (0.65) × 2.0 × 600
        {0.5, 1.0, QRectF(0, 0, 200, 100), 1404},    // F = 3.6
        {0.5, 9.0, QRectF(0, 0, 200, 100), 1404},
        {0.5, 0.0, QRectF(0, 0, 200, 100), 156},     // F = 0.4
        {0.5, -2.0, QRectF(0, 0, 200, 100), 156},
        {0.5, nan, QRectF(0, 0, 200, 100), 156},     // density not finite counts as 0
        {nan, 0.5, QRectF(0, 0, 200, 100), 60},      // intensity not finite counts as 0
        {-1, 0.5, QRectF(0, 0, 200, 100), 0},
        {1e300, 0.5, QRectF(0, 0, 200, 100), 1800},
    };
    for (const Case& c : cases) {
        SplitMix64Generator random(1);
        EXPECT_EQ(PixelGenerator::generatePixels(random, {c.intensity, c.density, true}, {GrowthMode::inward}, c.rect).size(),
                  c.count)
            << c.intensity << " " << c.density;
    }
}

// Inward growth keeps about 90 % inside; the rest lie just outside at 0.35 of the depth.
TEST(PixelGeneratorTest, InwardKeepsMostInsideAndDepthsFollowCorners)
{
    SplitMix64Generator random(2);
    const double intensity = 0.6;
    const double depthScale = intensity * 300 + 20;
    const auto pixels = PixelGenerator::generatePixels(random, {intensity, 0.6, true}, {GrowthMode::inward}, kScreen);
    ASSERT_EQ(pixels.size(), 1800u);
    int outside = 0;
    for (const PixelParticle& p : pixels) {
        // 22 pt of sideways jitter at the most, so a point is within D (+ jitter) of the edge.
        const double dx = std::min(p.position.x() - kScreen.left(), kScreen.right() - p.position.x());
        const double dy = std::min(p.position.y() - kScreen.top(), kScreen.bottom() - p.position.y());
        const double inset = std::min(dx, dy);
        if (inset < 0) {
            ++outside;
            EXPECT_GE(inset, -depthScale * 0.35 - 22 - 1e-9);
        } else {
            EXPECT_LE(inset, depthScale * 0.7 + 1e-9);
        }
        EXPECT_GE(p.hueShift, -0.05);
        EXPECT_LE(p.hueShift, 0.05);
        EXPECT_GE(p.size, 1.6);
        EXPECT_LE(p.size, 6.6);
        EXPECT_GE(p.t0, 0);
        EXPECT_LE(p.t0, 1.25);
        EXPECT_GE(p.blinkPhase, 0);
        EXPECT_LT(p.blinkPhase, 10);
    }
    EXPECT_GT(outside, 1800 * 0.06);
    EXPECT_LT(outside, 1800 * 0.14);
}

// An empty direction list behaves as outward: most particles lie outside the rectangle.
TEST(PixelGeneratorTest, EmptyDirectionsMeanOutward)
{
    SplitMix64Generator random(3);
    const QRectF r(100, 100, 400, 300);
    const auto pixels = PixelGenerator::generatePixels(random, {0.6, 0.6, true}, {}, r);
    ASSERT_FALSE(pixels.empty());
    int inside = 0;
    for (const PixelParticle& p : pixels)
        inside += r.adjusted(23, 23, -23, -23).contains(p.position);
    EXPECT_LT(inside, int(pixels.size() * 0.14));
}

// Unusable rectangles give an empty list at once.
TEST(PixelGeneratorTest, UnusableRectanglesGiveNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SystemRandomSource& random = SystemRandomSource::forThisThread();
    for (const QRectF& r : {QRectF(), QRectF(0, 0, 100, 0), QRectF(nan, 0, 100, 100),
                            QRectF(0, 0, std::numeric_limits<double>::infinity(), 100)})
        EXPECT_TRUE(PixelGenerator::generatePixels(random, {0.6, 0.6, true}, {GrowthMode::inward}, r).empty());
}

PixelParticle particle(double t0, double hueShift, double blinkPhase = 0, double blinkFreq = 0.25, double on = 0.5)
{
    PixelParticle p;
    p.position = QPointF(50, 50);
    p.size = 2;
    p.t0 = t0;
    p.alpha = 0.8;
    p.hueShift = hueShift;
    p.blinkPhase = blinkPhase;
    p.blinkFreq = blinkFreq;
    p.blinkOnFraction = on;
    return p;
}

// Six hue buckets over -0.05 … 0.05; exactly 0.05 falls into the last.
TEST(PixelRendererTest, HueBuckets)
{
    struct Case
    {
        double shift;
        int bucket;
    };
    for (const Case& c : {Case{-0.05, 0}, Case{-0.04, 0}, Case{-0.03, 1}, Case{0.0, 3}, Case{0.049, 5}, Case{0.05, 5},
                          Case{0.2, 5}, Case{-0.2, 0}, Case{std::numeric_limits<double>::quiet_NaN(), 0}})
        EXPECT_EQ(PixelRenderer::hueBucket(c.shift), c.bucket) << c.shift;
}

// Nothing blinks before 5 s; from then on a particle shows in the first share of each period.
TEST(PixelRendererTest, BlinkStartsAtFiveSeconds)
{
    const PixelParticle p = particle(0, 0, 0, 0.25, 0.5); // period 4 s, on for 2 s
    EXPECT_TRUE(PixelRenderer::blinkShown(p, 4.99));
    EXPECT_TRUE(PixelRenderer::blinkShown(p, 5.0));
    EXPECT_TRUE(PixelRenderer::blinkShown(p, 7.0));
    EXPECT_FALSE(PixelRenderer::blinkShown(p, 7.5));
    EXPECT_TRUE(PixelRenderer::blinkShown(p, 9.1));
    // A frequency of 0 counts as 0.01.
    EXPECT_TRUE(PixelRenderer::blinkShown(particle(0, 0, 0, 0, 0.5), 54));
    EXPECT_FALSE(PixelRenderer::blinkShown(particle(0, 0, 0, 0, 0.5), 56));
}

// Particles show once progress passes t0; the glow covers only frames of at most 160.
TEST(PixelRendererTest, ProgressAndGlowLimit)
{
    std::vector<PixelParticle> pixels;
    for (int i = 0; i < 161; ++i)
        pixels.push_back(particle(i < 160 ? 0.1 : 0.9, 0));
    const PixelFrame early = PixelRenderer::buildFrame(pixels, true, 0.5, 1);
    EXPECT_EQ(early.drawn, 160);
    EXPECT_TRUE(early.glowDrawn);
    EXPECT_EQ(early.glowSquares.size(), 160u);
    const PixelFrame late = PixelRenderer::buildFrame(pixels, true, 0.9, 1);
    EXPECT_EQ(late.drawn, 161);
    EXPECT_FALSE(late.glowDrawn);
    const PixelFrame noGlow = PixelRenderer::buildFrame(pixels, false, 0.5, 1);
    EXPECT_FALSE(noGlow.glowDrawn);
    EXPECT_TRUE(noGlow.glowSquares.empty());
    EXPECT_EQ(PixelRenderer::buildFrame(pixels, true, 0.09, 1).drawn, 0);
    EXPECT_EQ(early.buckets[3].count, 160);
    EXPECT_NEAR(early.buckets[3].alphaSum, 160 * 0.8, 1e-9);
}

} // namespace
} // namespace velmora
