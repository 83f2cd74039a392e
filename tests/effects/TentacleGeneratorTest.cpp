#include "effects/SplitMix64Generator.h"
#include "effects/TentacleGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

// Every draw lands on the low end of its range: a closed draw's bounded value is 0 without
// rejection when the word is 1, and a coin reads heads.
class LowestDraws final : public RandomSource
{
public:
    quint64 next() override { return 1; }
};

double polylineLength(const Branch& b)
{
    double sum = 0;
    for (std::size_t i = 1; i < b.points.size(); ++i)
        sum += std::hypot(b.points[i].x() - b.points[i - 1].x(), b.points[i].y() - b.points[i - 1].y());
    return sum;
}

// The loop lengths are fixed by their seed: the same list on every call.
TEST(TentacleGeneratorTest, LoopTimingsAreFixed)
{
    struct Case
    {
        int base;
        std::vector<int> frames;
    };
    for (const Case& c : {Case{48, {36, 63, 53, 63, 42, 56, 64, 63}}, Case{8, {8, 11, 9, 10, 8, 9, 11, 11}},
                          Case{3, {8, 11, 9, 10, 8, 9, 11, 11}}}) {
        for (int call = 0; call < 2; ++call) {
            const auto timings = TentacleGenerator::makeLoopTimings(8, c.base);
            ASSERT_EQ(timings.size(), 8u);
            for (std::size_t i = 0; i < 8; ++i)
                EXPECT_EQ(timings[i].forwardFrames, c.frames[i]) << "base " << c.base << " #" << i;
        }
    }
    EXPECT_TRUE(TentacleGenerator::makeLoopTimings(0, 48).empty());
    EXPECT_TRUE(TentacleGenerator::makeLoopTimings(-3, 48).empty());
}

// Eight radial tentacles in a 150 pt square: 15 points each, rooted 35.5 from the centre, tips
// within 70 of it, pointing out along their slots.
TEST(TentacleGeneratorTest, RadialBranches)
{
    SplitMix64Generator random(4);
    EXPECT_TRUE(TentacleGenerator::makeRadialBranches(random, 0, std::nullopt, 150).empty());
    EXPECT_TRUE(TentacleGenerator::makeRadialBranches(random, 8, std::nullopt, std::nan("")).empty());
    const auto branches = TentacleGenerator::makeRadialBranches(random, 8, std::nullopt, 150);
    ASSERT_EQ(branches.size(), 8u);
    const QPointF centre(75, 75);
    for (std::size_t i = 0; i < branches.size(); ++i) {
        const Branch& b = branches[i];
        ASSERT_EQ(b.points.size(), 15u);
        const QPointF root = b.points.front() - centre;
        EXPECT_NEAR(std::hypot(root.x(), root.y()), 35.5, 1e-9);
        const QPointF tip = b.points.back() - centre;
        EXPECT_LE(std::hypot(tip.x(), tip.y()), 70 + 1e-9);
        const QPointF first = b.points[1] - b.points[0];
        const double slot = 2 * std::numbers::pi * double(i) / 8;
        EXPECT_LE(std::abs(std::remainder(std::atan2(first.y(), first.x()) - slot, 2 * std::numbers::pi)), 0.35);
        EXPECT_EQ(b.t0, 0);
        EXPECT_EQ(b.t1, 0.001);
        EXPECT_NEAR(std::hypot(b.swayDirX, b.swayDirY), 1, 1e-12);
    }
}

// With every slot accepted, a 1920 × 1080 edge at full density has 40 + 22 + 40 + 22 slots.
TEST(TentacleGeneratorTest, SlotCountAtFullDensity)
{
    LowestDraws random;
    const auto branches = TentacleGenerator::makeEdgeTentacleBranches(random, {1, 1, true}, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(branches.size(), 124u);
}

// Edge tentacles: roots on the border, at least 11 points, lengths by intensity, growth windows
// of 0.42 starting in the first 0.4.
TEST(TentacleGeneratorTest, EdgeBranches)
{
    const QRectF rect(100, 50, 800, 500);
    struct Case
    {
        double intensity;
        double lo, hi;
    };
    for (const Case& c : {Case{0, 25.76, 77.76}, Case{1, 128.8, 388.8}, Case{7, 128.8, 388.8}}) {
        SplitMix64Generator random(6);
        const auto branches = TentacleGenerator::makeEdgeTentacleBranches(random, {c.intensity, 0.6, true}, rect);
        ASSERT_FALSE(branches.empty());
        for (const Branch& b : branches) {
            const QPointF root = b.points.front();
            const bool onBorder = std::abs(root.x() - rect.left()) < 1e-9 || std::abs(root.x() - rect.right()) < 1e-9 ||
                                  std::abs(root.y() - rect.top()) < 1e-9 || std::abs(root.y() - rect.bottom()) < 1e-9;
            EXPECT_TRUE(onBorder);
            EXPECT_GE(b.points.size(), 11u);
            EXPECT_GE(polylineLength(b), c.lo - 1e-9);
            EXPECT_LE(polylineLength(b), c.hi + 1e-9);
            EXPECT_GE(b.t0, 0);
            EXPECT_LE(b.t0, 0.4);
            EXPECT_NEAR(b.t1 - b.t0, 0.42, 1e-12);
        }
    }
}

// A rectangle without a usable perimeter gives no tentacles; a very thin one still works.
TEST(TentacleGeneratorTest, DegenerateRectangles)
{
    SplitMix64Generator random(7);
    for (const QRectF& r : {QRectF(), QRectF(0, 0, 0, 0), QRectF(0, 0, std::nan(""), 10)})
        EXPECT_TRUE(TentacleGenerator::makeEdgeTentacleBranches(random, {0.6, 0.6, true}, r).empty());
    LowestDraws low;
    // Every side, however short, has at least 2 slots: 2 + 2 on the short sides.
    const auto thin = TentacleGenerator::makeEdgeTentacleBranches(low, {0.6, 1, true}, QRectF(0, 0, 1000, 0.5));
    EXPECT_GE(thin.size(), 4u);
}

} // namespace
} // namespace velmora
