#include "effects/Perimeter.h"
#include "effects/SplitMix64Generator.h"
#include "effects/SystemRandomSource.h"
#include "effects/TendrilGenerator.h"
#include "effects/TendrilRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

const QRectF kTendrilScreen(0, 0, 1440, 900);

// The roots the generator puts on each side of a rectangle for a root budget.
int expectedRoots(const QRectF& r, double budget)
{
    const double p = 2 * (r.width() + r.height());
    int total = 0;
    for (double side : {r.width(), r.height(), r.width(), r.height()})
        total += std::max(2, int(std::floor(side / p * budget * 1.15)));
    return total;
}

double strokeLength(const Branch& b)
{
    double sum = 0;
    for (std::size_t i = 1; i < b.points.size(); ++i)
        sum += std::hypot(b.points[i].x() - b.points[i - 1].x(), b.points[i].y() - b.points[i - 1].y());
    return sum;
}

// Consecutive strokes that share a root point: one group per root.
std::vector<std::vector<const Branch*>> groupsByRoot(const std::vector<Branch>& branches)
{
    std::vector<std::vector<const Branch*>> groups;
    for (const Branch& b : branches) {
        if (groups.empty() || groups.back().front()->points.front() != b.points.front())
            groups.emplace_back();
        groups.back().push_back(&b);
    }
    return groups;
}

// Inward alone: every root grows one long inward stroke; now and then a short outward twig follows.
TEST(TendrilGeneratorTest, InwardRootsEachGrowOneInwardStroke)
{
    SplitMix64Generator random(7);
    const EdgeEffectParams params{1.0, 0.6, false}; // M = 2.4: inward >= 35 * 2.4 * 0.3 = 25.2
    const auto branches = TendrilGenerator::makeTendrilBranches(random, params, {GrowthMode::inward}, kTendrilScreen);
    const int roots = expectedRoots(kTendrilScreen, 84);
    int longOnes = 0, twigs = 0;
    for (const Branch& b : branches) {
        const double len = strokeLength(b);
        if (len >= 25.2 - 1e-9) {
            ++longOnes;
            EXPECT_LE(len, 105 * 2.4 + 1e-9);
            EXPECT_GE(b.t0, 0.08);
            EXPECT_LE(b.t0, 0.63);
        } else {
            ++twigs;
            EXPECT_LE(len, 14 + 1e-9);
        }
        EXPECT_DOUBLE_EQ(b.t1 - b.t0, 0.42);
    }
    EXPECT_EQ(longOnes, roots);
    EXPECT_GT(twigs, roots * 0.08);
    EXPECT_LT(twigs, roots * 0.30);
}

// Outward alone: each root's outward stroke comes first, and an inward twig (85 %) follows it,
// 0.08 later in the growth.
TEST(TendrilGeneratorTest, OutwardRootsGetInwardTwigs)
{
    SplitMix64Generator random(11);
    const auto branches =
        TendrilGenerator::makeTendrilBranches(random, {0.6, 0.6, false}, {GrowthMode::outward}, kTendrilScreen);
    const auto groups = groupsByRoot(branches);
    ASSERT_EQ(int(groups.size()), expectedRoots(kTendrilScreen, 84));
    int withTwig = 0;
    for (const auto& g : groups) {
        ASSERT_LE(g.size(), 2u);
        EXPECT_LE(strokeLength(*g[0]), 24 + 1e-9);
        if (g.size() == 2) {
            ++withTwig;
            EXPECT_NEAR(g[1]->t0 - g[0]->t0, 0.08, 1e-12);
        }
    }
    EXPECT_GT(withTwig, int(groups.size() * 0.7));
    EXPECT_LT(withTwig, int(groups.size() * 0.97));
}

// Both directions: every root grows inward, about 35 % also outward, and there are no twigs.
TEST(TendrilGeneratorTest, BothDirectionsMakeNoSecondaryTwigs)
{
    SplitMix64Generator random(3);
    const auto branches = TendrilGenerator::makeTendrilBranches(
        random, {0.6, 0.6, false}, {GrowthMode::outward, GrowthMode::inward}, kTendrilScreen);
    const auto groups = groupsByRoot(branches);
    ASSERT_EQ(int(groups.size()), expectedRoots(kTendrilScreen, 84));
    int both = 0;
    for (const auto& g : groups) {
        ASSERT_LE(g.size(), 2u);
        if (g.size() == 2) {
            ++both;
            // Listed in the order of the directions: outward (no delay) before inward (0.08).
            EXPECT_NEAR(g[1]->t0 - g[0]->t0, 0.08, 1e-12);
        }
    }
    EXPECT_GT(both, int(groups.size() * 0.2));
    EXPECT_LT(both, int(groups.size() * 0.5));
}

// The root budget follows density (16 to 130); every side gets at least two roots.
TEST(TendrilGeneratorTest, RootBudgetAndShortSides)
{
    struct Case
    {
        double density;
        double budget;
    };
    for (const Case& c : {Case{0, 16}, Case{-3, 16}, Case{1, 130}, Case{7, 130}, Case{0.5, 73},
                          Case{std::numeric_limits<double>::quiet_NaN(), 16}}) {
        SplitMix64Generator random(5);
        const auto branches =
            TendrilGenerator::makeTendrilBranches(random, {0.6, c.density, false}, {GrowthMode::outward, GrowthMode::inward}, kTendrilScreen);
        EXPECT_EQ(int(groupsByRoot(branches).size()), expectedRoots(kTendrilScreen, c.budget)) << c.density;
    }
    const QRectF sliver(0, 0, 2000, 10);
    SplitMix64Generator random(5);
    const auto branches =
        TendrilGenerator::makeTendrilBranches(random, {0.6, 0.6, false}, {GrowthMode::outward, GrowthMode::inward}, sliver);
    int onRight = 0;
    for (const auto& g : groupsByRoot(branches))
        onRight += g.front()->points.front().x() == 2000 && g.front()->points.front().y() > 0;
    EXPECT_EQ(onRight, 2);
}

// No directions, an unusable rectangle or a non-finite strength never hang and give a clear list.
TEST(TendrilGeneratorTest, GuardsGiveEmptyOrFiniteLists)
{
    SystemRandomSource& random = SystemRandomSource::forThisThread();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(TendrilGenerator::makeTendrilBranches(random, {0.6, 0.6, true}, {}, kTendrilScreen).empty());
    for (const QRectF& r : {QRectF(), QRectF(0, 0, 0, 900), QRectF(0, 0, nan, 900), QRectF(0, 0, inf, 900)})
        EXPECT_TRUE(TendrilGenerator::makeTendrilBranches(random, {0.6, 0.6, true}, {GrowthMode::inward}, r).empty());
    for (double intensity : {nan, inf, 1e300}) {
        const auto branches =
            TendrilGenerator::makeTendrilBranches(random, {intensity, 0.6, true}, {GrowthMode::inward}, kTendrilScreen);
        for (const Branch& b : branches)
            for (const QPointF& p : b.points)
                ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << intensity;
    }
}

// The grower: too deep or too short draws nothing; segments, growth window and sway direction.
TEST(TendrilGeneratorTest, GrowerShapesOneStroke)
{
    SplitMix64Generator random(9);
    std::vector<Branch> out;
    const EdgeEffectParams params{0.6, 0.6, true};
    TendrilGenerator::growTendrilBranch(random, 4, out, params, {0, 0}, 0, 50, 0, 1, 1, 0, 0.4, 0.42);
    TendrilGenerator::growTendrilBranch(random, 0, out, params, {0, 0}, 0, 1.9, 0, 1, 1, 0, 0.4, 0.42);
    EXPECT_TRUE(out.empty());

    struct Case
    {
        double length;
        std::size_t points;
    };
    for (const Case& c : {Case{10, 5}, Case{30, 11}, Case{2, 5}}) {
        std::vector<Branch> one;
        // Depth 2 puts out no twigs, so exactly one stroke comes back.
        TendrilGenerator::growTendrilBranch(random, 2, one, params, {5, 5}, 1.0, c.length, 0.2, 1.2, 0.7, 0.03, 0.4, 0.42);
        ASSERT_EQ(one.size(), 1u) << c.length;
        const Branch& b = one.front();
        EXPECT_EQ(b.points.size(), c.points);
        EXPECT_EQ(b.points.front(), QPointF(5, 5));
        EXPECT_NEAR(strokeLength(b), c.length, 1e-9);
        EXPECT_DOUBLE_EQ(b.t1, 0.62);
        const QPointF chord = b.points.back() - b.points.front();
        EXPECT_NEAR(std::hypot(b.swayDirX, b.swayDirY), 1, 1e-12);
        EXPECT_NEAR(b.swayDirX * chord.x() + b.swayDirY * chord.y(), 0, 1e-9);
        EXPECT_GE(b.swayPhase, 0);
        EXPECT_LT(b.swayPhase, 2 * M_PI);
    }
}

// Twigs only grow from depth 0 and 1, start in the outer half and are at most 70 % as long.
TEST(TendrilGeneratorTest, TwigsComeFromTheOuterHalf)
{
    SplitMix64Generator random(21);
    int sawTwig = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::vector<Branch> out;
        TendrilGenerator::growTendrilBranch(random, 0, out, {0.6, 0.6, true}, {0, 0}, 0, 60, 0, 1.0, 0.8, 0, 0.42, 0.42);
        for (std::size_t i = 1; i < out.size(); ++i) {
            ++sawTwig;
            EXPECT_LE(strokeLength(out[i]), 60 * 0.7 + 1e-9);
            EXPECT_GT(out[i].t0, 0);
            EXPECT_GE(out[i].width, 0.4);
        }
        ASSERT_LE(out.size(), 7u);
    }
    EXPECT_GT(sawTwig, 0);
}

Branch straightBranch(double t0, double t1, double width, double phase = 0)
{
    Branch b;
    for (int i = 0; i <= 10; ++i)
        b.points.emplace_back(10.0 * i, 0);
    b.t0 = t0;
    b.t1 = t1;
    b.width = width;
    b.swayPhase = phase;
    b.swayDirY = 1;
    return b;
}

// A branch shows only past its t0; its grown share follows (progress - t0) / window.
TEST(TendrilRendererTest, GrowthWindowTrimsTheStroke)
{
    const std::vector<Branch> one{straightBranch(0.2, 0.6, 1)};
    EXPECT_EQ(TendrilRenderer::buildFrame(one, TendrilStyle::straight, 0.2, 0).visible, 0);
    const TendrilFrame half = TendrilRenderer::buildFrame(one, TendrilStyle::straight, 0.4, 0);
    ASSERT_EQ(half.visible, 1);
    EXPECT_NEAR(half.buckets[0].full.length(), 50, 1e-6);
    EXPECT_NEAR(half.buckets[0].rootPath().length(), 0.45 * 50, 1e-6);
    const TendrilFrame full = TendrilRenderer::buildFrame(one, TendrilStyle::straight, 3, 0);
    EXPECT_NEAR(full.buckets[0].full.length(), 100, 1e-6);

    // A window of 0.001 or less grows as if it were 0.001 wide.
    const std::vector<Branch> instant{straightBranch(0.5, 0.5, 1)};
    EXPECT_NEAR(TendrilRenderer::buildFrame(instant, TendrilStyle::straight, 0.5005, 0).buckets[0].full.length(), 50, 1e-6);
    // A stroke that has just begun has no thick root part.
    EXPECT_TRUE(TendrilRenderer::buildFrame(one, TendrilStyle::straight, 0.21, 0).buckets[0].rootStarts.empty());
}

// Widths go into five buckets between the smallest and largest visible width.
TEST(TendrilRendererTest, WidthBuckets)
{
    struct Case
    {
        double width, minW, maxW;
        int bucket;
    };
    for (const Case& c : {Case{1, 1, 1, 0}, Case{0.5, 0.5, 1.5, 0}, Case{1.5, 0.5, 1.5, 4}, Case{1.0, 0.5, 1.5, 2},
                          Case{0.69, 0.5, 1.5, 0}, Case{0.71, 0.5, 1.5, 1}})
        EXPECT_EQ(TendrilRenderer::widthBucket(c.width, c.minW, c.maxW), c.bucket) << c.width;

    const std::vector<Branch> equal{straightBranch(0, 0.1, 1.2), straightBranch(0, 0.1, 1.2, 1)};
    const TendrilFrame frame = TendrilRenderer::buildFrame(equal, TendrilStyle::curved, 1, 0);
    EXPECT_EQ(frame.buckets[0].count, 2);
    EXPECT_NEAR(frame.buckets[0].opacitySum, 1.6, 1e-12);
}

// Sway moves the tip by up to the amplitude and leaves the root in place.
TEST(TendrilRendererTest, SwayMovesTheTipNotTheRoot)
{
    Branch b = straightBranch(0, 0.1, 1);
    b.swayAmp = 3;
    b.swayFreq = 0.25;
    const std::vector<Branch> one{b};
    // sin(0.25 * 1 * 2π) = 1: the tip moves 3 pt along the sway direction (0, 1).
    const QRectF box = TendrilRenderer::buildFrame(one, TendrilStyle::straight, 1, 1).buckets[0].full.boundingRect();
    EXPECT_NEAR(box.top(), 0, 1e-9);
    EXPECT_NEAR(box.bottom(), 3, 1e-9);
}

} // namespace
} // namespace velmora
