#include "effects/Branch.h"
#include "effects/SanPerfLog.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleGenerator.h"
#include "effects/TentacleSim.h"

#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeMonotonicClock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations while a test asks for it, to prove a hot loop allocates nothing. The
// nothrow forms are replaced too (std::stable_partition takes its buffer with them): a sanitizer
// runtime serves the forms left alone from its own heap, which the deletes here must not free.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};

void* countedAllocation(std::size_t size) noexcept
{
    if (g_countAllocations.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace velmora {
namespace {

// A simulation with a seeded source, a fake clock and captured log lines.
struct SimFixture
{
    explicit SimFixture(bool tentaclePerf = false)
    {
        TentacleSim::resetProcessCounters();
        services.random = &random;
        services.perfLog = &perfLog;
        services.clock = &clock;
        services.tentaclePerf = tentaclePerf;
        services.log = [this](const QString& line) { lines << line; };
    }
    std::unique_ptr<TentacleSim> make(double start = 1000) { return std::make_unique<TentacleSim>(start, services); }

    SplitMix64Generator random{99};
    FakeMonotonicClock clock{1000};
    FakeProcessCpuUsage cpu;
    QStringList lines;
    QStringList perfLines;
    SanPerfLog perfLog{true, clock, cpu, [this](const QString& l) { perfLines << l; }};
    TentacleSim::Services services;
};

Branch straight(int points, double dirX = 0, double dirY = 1)
{
    Branch b;
    for (int i = 0; i < points; ++i)
        b.points.emplace_back(100.0 + 5 * i, 100);
    b.swayAmp = 3;
    b.swayDirX = dirX;
    b.swayDirY = dirY;
    b.width = 8;
    b.alpha = 0.8;
    return b;
}

// The frame time step and the chain ticks it buys.
TEST(TentacleSimTest, TimeStepAndSubsteps)
{
    struct DtCase
    {
        std::optional<double> last;
        double now;
        double dt;
    };
    for (const DtCase& c : {DtCase{std::nullopt, 5, 1.0 / 60}, DtCase{10.0, 10.02, 0.02}, DtCase{10.0, 10.0, 0.001},
                            DtCase{10.0, 9.0, 0.001}, DtCase{10.0, 10.049, 0.049}, DtCase{10.0, 10.05, 0.05},
                            DtCase{10.0, 20.0, 0.05}})
        EXPECT_NEAR(TentacleSim::frameDt(c.last, c.now), c.dt, 1e-12) << c.now;
    struct SubCase
    {
        double dt;
        int max;
        int ticks;
    };
    for (const SubCase& c : {SubCase{1.0 / 60, 2, 1}, SubCase{0.02, 2, 1}, SubCase{0.034, 2, 2}, SubCase{0.05, 2, 2},
                             SubCase{0.05, 3, 3}, SubCase{0.001, 2, 1}, SubCase{0.05, 0, 1}})
        EXPECT_EQ(TentacleSim::substeps(c.dt, c.max), c.ticks) << c.dt << " " << c.max;
}

// After any step the root sits on its base and the history holds the positions from before it.
TEST(TentacleSimTest, RootStaysAndHistoryIsThePreviousPose)
{
    SimFixture f;
    auto sim = f.make();
    SplitMix64Generator layout(3);
    sim->install(TentacleGenerator::makeEdgeTentacleBranches(layout, {0.6, 0.6, true}, QRectF(0, 0, 800, 600)), 1000);
    ASSERT_FALSE(sim->chains.empty());
    double now = 1000;
    for (int frame = 0; frame < 200; ++frame) {
        now += frame % 7 == 0 ? 0.2 : 1.0 / 24;
        std::vector<std::vector<QPointF>> before;
        for (const TChain& c : sim->chains)
            before.push_back(c.pos);
        const int ticks = TentacleSim::substeps(TentacleSim::frameDt(sim->lastDate(), now), sim->maxSubsteps);
        sim->step(now);
        for (std::size_t i = 0; i < sim->chains.size(); ++i) {
            const TChain& c = sim->chains[i];
            ASSERT_EQ(c.pos[0], c.basePos);
            ASSERT_EQ(c.prev[0], c.basePos);
            if (ticks != 1)
                continue;
            for (std::size_t j = 1; j < c.pos.size(); ++j)
                ASSERT_EQ(c.prev[j], before[i][j]) << "frame " << frame;
        }
    }
}

// One joint never moves; two joints move only their tip; a branch without points is inert.
TEST(TentacleSimTest, ShortChains)
{
    SimFixture f;
    auto sim = f.make();
    sim->install({straight(1), straight(2), Branch{}}, 1000);
    for (int i = 1; i <= 60; ++i)
        sim->step(1000 + i / 30.0);
    EXPECT_EQ(sim->chains[0].pos, std::vector<QPointF>{QPointF(100, 100)});
    EXPECT_EQ(sim->chains[1].pos[0], QPointF(100, 100));
    EXPECT_NE(sim->chains[1].pos[1], QPointF(105, 100));
    EXPECT_TRUE(sim->chains[2].pos.empty());
}

// Without an impulse scale no impulse is ever scheduled, but a running one still decays, once
// per chain tick (two ticks for a long frame).
TEST(TentacleSimTest, ImpulsesFollowTheScale)
{
    SimFixture f;
    auto sim = f.make();
    sim->impulseScale = 0;
    sim->install({straight(12)}, 1000);
    sim->chains[0].nextImpulseAt = 0;
    sim->step(1001);
    EXPECT_EQ(sim->chains[0].impulse, 0);
    sim->chains[0].impulse = 10;
    sim->step(1011); // 10 s later: dt 0.05, two ticks
    EXPECT_NEAR(sim->chains[0].impulse, 10 * 0.86 * 0.86, 1e-9);

    sim->impulseScale = 1;
    sim->chains[0].impulse = 0;
    sim->chains[0].nextImpulseAt = 0;
    sim->step(1011.02);
    EXPECT_GE(std::abs(sim->chains[0].impulse), 12 * 0.86 - 1e-9);
    EXPECT_GT(sim->chains[0].nextImpulseAt, 11.02 + 1.5 - 1e-9);
}

// A step reuses what the chains hold: no heap allocation, however many chains.
TEST(TentacleSimTest, StepAllocatesNothing)
{
    SimFixture f;
    auto sim = f.make();
    SplitMix64Generator layout(5);
    sim->install(TentacleGenerator::makeEdgeTentacleBranches(layout, {1, 1, true}, QRectF(0, 0, 1920, 1080)), 1000);
    sim->step(1000.04);
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 1; i <= 100; ++i)
        sim->step(1000.04 + i / 24.0);
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

// With the switch on: creation and destruction log the live count; installs within 5 s log once.
TEST(TentacleSimTest, LifeLines)
{
    SimFixture f(true);
    const int before = TentacleSim::liveCount();
    {
        auto sim = f.make();
        sim->debugTag = QStringLiteral("screen-edge");
        sim->install({straight(5)}, 1000);
        f.clock.advance(4.9);
        sim->install({straight(5), straight(6)}, 1004.9);
        f.clock.advance(0.1);
        sim->install({straight(5)}, 1005);
        EXPECT_EQ(TentacleSim::installCount(), 3);
    }
    ASSERT_EQ(f.lines.size(), 4);
    EXPECT_EQ(f.lines[0], QStringLiteral("[TF-LIFE] sim init  live=%1").arg(before + 1));
    EXPECT_EQ(f.lines[1], QStringLiteral("[TF-LIFE] installs=1 live=%1 tag=screen-edge chains=1").arg(before + 1));
    EXPECT_EQ(f.lines[2], QStringLiteral("[TF-LIFE] installs=3 live=%1 tag=screen-edge chains=1").arg(before + 1));
    EXPECT_EQ(f.lines[3], QStringLiteral("[TF-LIFE] sim deinit live=%1").arg(before));
    EXPECT_EQ(TentacleSim::liveCount(), before);

    SimFixture quiet(false);
    { auto sim = quiet.make(); sim->install({straight(5)}, 1000); }
    EXPECT_TRUE(quiet.lines.isEmpty());
}

// The "[PERF tag]" line comes at most every 5 s, its first frame only opens the window; an
// empty tag writes none but still feeds the performance log as "tentacle".
TEST(TentacleSimTest, PerfLines)
{
    SimFixture f(true);
    auto sim = f.make();
    sim->debugTag = QStringLiteral("rift-eye");
    sim->install({straight(5), straight(7)}, 1000);
    sim->recordPerf(0.001, 0.002);
    EXPECT_TRUE(f.lines.filter(QStringLiteral("[PERF")).isEmpty());
    for (int i = 0; i < 9; ++i) {
        f.clock.advance(0.5);
        sim->recordPerf(0.001, 0.003);
    }
    EXPECT_TRUE(f.lines.filter(QStringLiteral("[PERF")).isEmpty());
    f.clock.advance(0.5);
    sim->recordPerf(0.004, 0.004);
    const QStringList perf = f.lines.filter(QStringLiteral("[PERF"));
    ASSERT_EQ(perf.size(), 1);
    // 11 frames over 5 s; physics (0.001 + 9 × 0.001 + 0.004) / 11, drawing (0.002 + 9 × 0.003 + 0.004) / 11.
    EXPECT_EQ(perf[0], QStringLiteral("[PERF rift-eye] chains=2 segs=12 fps=2 physMs=1.27 drawMs=3.00"));

    SimFixture g(true);
    auto untagged = g.make();
    untagged->install({straight(5)}, 1000);
    for (int i = 0; i < 30; ++i) {
        g.clock.advance(0.5);
        untagged->recordPerf(0.001, 0.001);
    }
    EXPECT_TRUE(g.lines.filter(QStringLiteral("[PERF")).isEmpty());
    g.perfLog.flush();
    ASSERT_EQ(g.perfLines.size(), 1);
    EXPECT_TRUE(g.perfLines[0].contains(QStringLiteral("tentacle{fps="))) << g.perfLines[0].toStdString();
}

} // namespace
} // namespace velmora
