#include "effects/SplitMix64Generator.h"
#include "effects/SystemRandomSource.h"

#include "StubRandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace velmora {
namespace {

using test::StubRandomSource;

constexpr quint64 kAllOnes = ~quint64(0);
constexpr quint64 kTop53 = (quint64(1) << 53) - 1;

// The published reference outputs for seed 0, and the state equal to the seed.
TEST(SplitMix64Test, MatchesTheReferenceVectors)
{
    SplitMix64Generator g(0);
    EXPECT_EQ(g.state, 0u);
    EXPECT_EQ(g.splitMix64Next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(g.splitMix64Next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(g.splitMix64Next(), 0x06C45D188009454FULL);
}

// Equal seeds repeat each other draw for draw; a seed one bit away gives another sequence.
TEST(SplitMix64Test, SameSeedRepeatsAndNeighbourSeedDiffers)
{
    SplitMix64Generator a(1234567), b(1234567), c(1234567 ^ 1);
    int same = 0;
    for (int i = 0; i < 200; ++i) {
        const double x = a.uniform(-5, 5);
        ASSERT_EQ(x, b.uniform(-5, 5));
        same += x == c.uniform(-5, 5);
    }
    EXPECT_EQ(same, 0);
}

// bounded(n) is the high half of x * n; a low half under (2^64 - n) mod n is drawn again.
TEST(RandomDrawTest, BoundedUsesMultiplyHighWithRejection)
{
    struct Case
    {
        quint64 n;
        std::initializer_list<quint64> words;
        quint64 expected;
        int drawn;
    };
    const Case cases[] = {
        {1, {0x1234}, 0, 1},                          // one output consumed, result 0
        {10, {kAllOnes}, 9, 1},                       // top of the range
        {10, {0xC000000000000000ULL}, 7, 1},          // three quarters of the way
        {3, {0, quint64(1) << 63}, 1, 2},             // low half 0 < t = 1: redrawn
        {0, {}, 0, 0},                                // bound 0: 0, nothing drawn
    };
    for (const Case& c : cases) {
        StubRandomSource r(c.words);
        EXPECT_EQ(r.bounded(c.n), c.expected) << "n=" << c.n;
        EXPECT_EQ(r.drawn(), c.drawn) << "n=" << c.n;
    }
}

// Integer ranges: [a, b) is a + bounded(b - a), [a, b] is a + bounded(b - a + 1); empty ones give a.
TEST(RandomDrawTest, IntegerRanges)
{
    StubRandomSource r({kAllOnes, kAllOnes, 1});
    EXPECT_EQ(r.integer(2, 5), 4);
    EXPECT_EQ(r.integerClosed(2, 5), 5);
    EXPECT_EQ(r.integer(-3, 3), -3);
    EXPECT_EQ(r.drawn(), 3);
    EXPECT_EQ(r.integer(7, 7), 7);
    EXPECT_EQ(r.integerClosed(7, 6), 7);
    EXPECT_EQ(r.drawn(), 3);
}

// U[lo, hi) uses the low 53 bits; a value that rounds to hi is drawn again.
TEST(RandomDrawTest, HalfOpenRedrawsAtItsRoundingEdge)
{
    // (1 - 2^-53) * 1 + 1 rounds to exactly 2 = hi.
    StubRandomSource edge({kTop53, quint64(1) << 52});
    EXPECT_EQ(edge.uniform(1, 2), 1.5);
    EXPECT_EQ(edge.drawn(), 2);

    // High bits above the 53 are ignored.
    StubRandomSource masked({~kTop53 | (quint64(1) << 51)});
    EXPECT_EQ(masked.uniform(0, 8), 2.0);
}

// U[lo, hi]: k = bounded(2^53 + 1); k = 2^53 gives hi exactly.
TEST(RandomDrawTest, ClosedDrawReachesHi)
{
    StubRandomSource top({kAllOnes});
    EXPECT_EQ(top.uniformClosed(0.25, 0.75), 0.75);
    StubRandomSource bottom({1});
    EXPECT_EQ(bottom.uniformClosed(0.25, 0.75), 0.25);
    StubRandomSource equal({kAllOnes});
    EXPECT_EQ(equal.uniformClosed(3, 3), 3);
}

// Ranges no caller should pass answer their low end at once instead of looping or dividing by 0.
TEST(RandomDrawTest, DegenerateRangesGiveTheLowEnd)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    struct Case
    {
        double lo, hi;
    };
    for (const Case& c : {Case{4, 4}, Case{0, inf}, Case{-inf, 0}, Case{0, nan}, Case{-big, big}}) {
        StubRandomSource r({kAllOnes});
        EXPECT_EQ(r.uniform(c.lo, c.hi), c.lo) << c.lo << ", " << c.hi;
        EXPECT_EQ(r.uniformClosed(c.lo, c.hi), c.lo) << c.lo << ", " << c.hi;
    }
    StubRandomSource r({});
    EXPECT_TRUE(std::isnan(r.uniform(nan, 1)));
    EXPECT_EQ(r.drawn(), 0);
}

// The coin reads bit 17 of one output: 0 is heads.
TEST(RandomDrawTest, CoinReadsBit17)
{
    StubRandomSource r({0, quint64(1) << 17, ~(quint64(1) << 17)});
    EXPECT_TRUE(r.coin());
    EXPECT_FALSE(r.coin());
    EXPECT_TRUE(r.coin());
}

// The kernel source keeps giving fresh words across its buffer refills, on every thread.
TEST(SystemRandomSourceTest, GivesFreshWordsAcrossRefills)
{
    SystemRandomSource& source = SystemRandomSource::forThisThread();
    std::set<quint64> seen;
    for (int i = 0; i < 3000; ++i)
        seen.insert(source.next());
    EXPECT_GT(seen.size(), 2990u);

    quint64 other = 0;
    std::thread worker([&other] { other = SystemRandomSource::forThisThread().next(); });
    worker.join();
    EXPECT_NE(&source, nullptr);
    EXPECT_EQ(seen.count(other), 0u);

    double sum = 0;
    for (int i = 0; i < 4000; ++i) {
        const double v = source.uniform(0, 1);
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        sum += v;
    }
    EXPECT_NEAR(sum / 4000, 0.5, 0.05);
}

} // namespace
} // namespace velmora
