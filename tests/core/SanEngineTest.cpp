#include "core/SanEngine.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

using test::kNaN;

SanTickInput input(int minutes, double idle, bool locked, bool asleep, bool sitting, int hour)
{
    return SanTickInput{minutes, idle, locked, asleep, sitting, hour};
}

// Starting values are clamped into 0..100, with NaN reading as 100.
TEST(SanEngine, ClampsStartingValue)
{
    EXPECT_EQ(SanEngine(SanWeights::standard(), {}, 120).currentValue(), 100);
    EXPECT_EQ(SanEngine(SanWeights::standard(), {}, -5).currentValue(), 0);
    EXPECT_EQ(SanEngine(SanWeights::standard(), {}, kNaN).currentValue(), 100);
    EXPECT_EQ(SanEngine(SanWeights::standard(), {}, 42.5).currentValue(), 42.5);
    SanEngine engine(SanWeights::standard(), {}, 50);
    engine.setValue(kNaN);
    EXPECT_EQ(engine.currentValue(), 100);
    EXPECT_EQ(engine.state(), SanState::stable);
}

// Drain follows the work ramp, sitting from 10 minutes and the night factor by hour.
TEST(SanEngine, DrainByMinutesSittingAndHour)
{
    const SanEngine engine(SanWeights::standard(), {}, 100);
    using D = DrainSource;
    const struct {
        int minutes;
        bool sitting;
        int hour;
        QList<DrainSource> sources;
        double amount;
    } cases[] = {
        {25, true, 14, {D::work, D::sit}, 0.175},
        {45, false, 1, {D::work, D::night}, 0.5625},
        {10, true, 12, {D::sit}, 0.1},
        {5, true, 3, {D::night}, 0.0},
        {10, false, 23, {D::night}, 0.0},
        {39, false, 6, {D::work}, 29.0 / 30.0 * 0.15},
        {11, false, 12, {D::work}, 0.005},
        {40, true, 0, {D::work, D::sit, D::night}, (0.225 + 0.1) * 2},
        {100, false, 24, {D::work}, 0.225},
        {100, false, -1, {D::work}, 0.225},
        {0, false, 22, {}, 0.0},
    };
    for (const auto& c : cases) {
        const auto d = engine.drain(input(c.minutes, 0, false, false, c.sitting, c.hour));
        EXPECT_EQ(d.sources, c.sources) << c.minutes << " min, hour " << c.hour;
        EXPECT_NEAR(d.amount, c.amount, 1e-12) << c.minutes << " min, hour " << c.hour;
    }
}

// Recovery: lock and display sleep never together; idle joins from 60 s; the session is booked.
TEST(SanEngine, RecoveryCandidatesAndSessionBooking)
{
    using R = RecoverySource;
    SanEngine engine(SanWeights::standard(), {}, 50);
    auto r = engine.recovery(input(0, 120, true, false, false, 12));
    EXPECT_EQ(r.sources, (QList<R>{R::screenLock, R::idle}));
    EXPECT_NEAR(r.amount, 0.8, 1e-12);
    EXPECT_NEAR(engine.sessionRecovery().at(R::screenLock), 0.5, 1e-12);
    EXPECT_NEAR(engine.sessionRecovery().at(R::idle), 0.3, 1e-12);

    engine.resetSession();
    r = engine.recovery(input(0, 30, false, true, false, 12));
    EXPECT_EQ(r.sources, QList<R>{R::displaySleep});
    EXPECT_NEAR(r.amount, 0.4, 1e-12);

    engine.resetSession();
    r = engine.recovery(input(0, 30, true, true, false, 12));
    EXPECT_EQ(r.sources, QList<R>{R::screenLock});

    engine.resetSession();
    r = engine.recovery(input(0, 59.9, false, false, true, 12));
    EXPECT_TRUE(r.sources.isEmpty());
    EXPECT_EQ(r.amount, 0);
    EXPECT_TRUE(engine.sessionRecovery().empty());
}

// Past 80 % of a cap the rate drops to 30 %, at the cap to nothing, and the order follows the rates.
TEST(SanEngine, RecoveryRatesFallNearTheCap)
{
    using R = RecoverySource;
    SanEngine engine(SanWeights::standard(), {}, 50);
    const auto idleOnly = input(0, 100, false, false, false, 12);
    // Full rate until the session reaches 80 % of the cap (24), then 30 % of it.
    double before = 0;
    auto r = engine.recovery(idleOnly);
    while (r.amount > 0.3 - 1e-12) {
        before = engine.sessionRecovery().at(R::idle);
        r = engine.recovery(idleOnly);
    }
    EXPECT_NEAR(before, 24, 1e-6);
    EXPECT_NEAR(r.amount, 0.09, 1e-9);
    // Run up to and past the cap: then idle drops out of the sources.
    for (int i = 0; i < 200; ++i)
        engine.recovery(idleOnly);
    EXPECT_GE(engine.sessionRecovery().at(R::idle), 30);
    EXPECT_LT(engine.sessionRecovery().at(R::idle), 30 + 0.09 + 1e-9);
    r = engine.recovery(idleOnly);
    EXPECT_TRUE(r.sources.isEmpty());
    EXPECT_EQ(r.amount, 0);

    SanEngine lockEngine(SanWeights::standard(), {}, 50);
    for (int i = 0; i < 100; ++i)
        lockEngine.recovery(input(0, 0, true, false, false, 12)); // 96 x 0.5, then 4 x 0.15
    EXPECT_NEAR(lockEngine.sessionRecovery().at(R::screenLock), 48.6, 1e-9);
    r = lockEngine.recovery(input(0, 100, true, false, false, 12));
    EXPECT_EQ(r.sources, (QList<R>{R::idle, R::screenLock}));
    EXPECT_NEAR(r.amount, 0.3 + 0.15, 1e-9);
}

// A step clamps at both ends and appends its reading to the history.
TEST(SanEngine, TickClampsAndRecords)
{
    SanEngine low(SanWeights::standard(), {}, 0.1);
    const SanReading drained = low.tick(input(45, 0, false, false, false, 1), 1000);
    EXPECT_EQ(drained.value, 0);
    EXPECT_EQ(drained.timestamp, 1000);
    EXPECT_EQ(drained.drainSources, (QList<DrainSource>{DrainSource::work, DrainSource::night}));
    EXPECT_EQ(low.history().size(), 1);

    SanEngine high(SanWeights::standard(), {SanReading{1, 50, {}, {}}}, 99.9);
    const SanReading restored = high.tick(input(0, 120, true, false, false, 12), 2000);
    EXPECT_EQ(restored.value, 100);
    EXPECT_EQ(high.history().size(), 2);
    EXPECT_EQ(high.history().last(), restored);
}

// The closed immersion formula: recovery halves W at most, T <= 0 (or NaN) answers 100.
TEST(SanEngine, SanForImmersion)
{
    const struct {
        double w;
        qint64 r;
        double hours;
        double expected;
    } cases[] = {
        {7200, 3600, 4, 62.5},
        {7200, 20000, 4, 75},
        {20000, 0, 4, 0},
        {7200, 0, 0, 100},
        {7200, 0, -1, 100},
        {7200, 0, kNaN, 100},
        {-500, -10, 4, 100},
        {kNaN, 0, 4, 100},
        {std::numeric_limits<double>::infinity(), 0, 4, 0},
        {0, 0, 4, 100},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SanEngine::sanForImmersion(c.w, c.r, c.hours, 0.5, 0.5), c.expected)
            << "W=" << c.w << " R=" << c.r << " H=" << c.hours;
}

} // namespace
} // namespace velmora
