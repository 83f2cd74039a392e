#include "ImmersionTimerSupport.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;
using velmora::test::localTime;
using velmora::test::TimerRig;

namespace {

using velmora::test::kInf;
using velmora::test::kNaN;

struct SecondCase
{
    const char* name;
    int hour;
    int minute;
    double idle;
    bool locked;
    bool asleep;
    bool media;
    double multiplier;
    // expected changes
    qint64 active;
    double weighted;
    qint64 recovery;
    qint64 lockedSec;
    qint64 idleAway;
    qint64 dispSleep;
    bool mediaAsked;
    const char* branch;
    const char* mediaFlag;
};

// Each second lands in exactly one bucket, weighed by multiplier and hour; the media probe is
// asked only once input has been idle for the threshold, and the log line names the branch.
TEST(ImmersionTimer, OneSecondTable)
{
    const SecondCase cases[] = {
        {"day active", 10, 0, 12.7, false, false, false, 1.0, 1, 1.0, 0, 0, 0, 0, false, "active(idle=12s<60s)", "N"},
        {"night x3", 23, 30, 0.0, false, false, false, 3.0, 1, 6.0, 0, 0, 0, 0, false, "active(idle=0s<60s)", "N"},
        {"07:00 x0.5", 7, 0, 0.0, false, false, false, 0.5, 1, 1.0, 0, 0, 0, 0, false, "active(idle=0s<60s)", "N"},
        {"06:59 doubles", 6, 59, 1.0, false, false, false, 1.0, 1, 2.0, 0, 0, 0, 0, false, "active(idle=1s<60s)", "N"},
        {"multiplier NaN", 10, 0, 0.0, false, false, false, kNaN, 1, 1.0, 0, 0, 0, 0, false, "active(idle=0s<60s)", "N"},
        {"multiplier +inf", 10, 0, 0.0, false, false, false, kInf, 1, 1.0, 0, 0, 0, 0, false, "active(idle=0s<60s)", "N"},
        {"multiplier +inf night", 2, 0, 0.0, false, false, false, kInf, 1, 2.0, 0, 0, 0, 0, false, "active(idle=0s<60s)", "N"},
        {"multiplier -inf", 10, 0, 0.0, false, false, false, -kInf, 1, 1.0, 0, 0, 0, 0, false, "active(idle=0s<60s)", "N"},
        {"idle 59.9", 10, 0, 59.9, false, false, true, 1.0, 1, 1.0, 0, 0, 0, 0, false, "active(idle=59s<60s)", "N"},
        {"idle with media", 10, 0, 75.0, false, false, true, 1.0, 1, 1.0, 0, 0, 0, 0, true, "active(idleButMediaHeld)", "Y"},
        {"idle away", 10, 0, 75.0, false, false, false, 1.0, 0, 0.0, 1, 0, 1, 0, true, "recovery(idleAway)", "N"},
        {"locked idle media", 10, 0, 75.0, true, false, true, 1.0, 0, 0.0, 1, 1, 0, 0, true, "recovery(locked)", "Y"},
        {"locked fresh input", 10, 0, 3.0, true, true, true, 1.0, 0, 0.0, 1, 1, 0, 0, false, "recovery(locked)", "N"},
        {"display asleep", 10, 0, 3.0, false, true, false, 1.0, 0, 0.0, 1, 0, 0, 1, false, "recovery(displaySleep)", "N"},
        {"asleep idle", 10, 0, 75.0, false, true, true, 1.0, 0, 0.0, 1, 0, 0, 1, true, "recovery(displaySleep)", "Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimerRig rig;
        rig.clock.set(localTime(2026, 6, 15, c.hour, c.minute));
        ImmersionTimer& t = rig.make();
        rig.idle.setSeconds(c.idle);
        rig.locked = c.locked;
        rig.asleep = c.asleep;
        rig.media.setPlaying(c.media);
        rig.multiplier = c.multiplier;

        rig.tickAt(rig.clock.now());

        EXPECT_EQ(t.todaySeconds(), c.active);
        EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), c.weighted);
        EXPECT_EQ(t.todayRecoverySeconds(), c.recovery);
        EXPECT_EQ(t.todayLockedSeconds(), c.lockedSec);
        EXPECT_EQ(t.todayIdleAwaySeconds(), c.idleAway);
        EXPECT_EQ(t.todayDisplaySleepSeconds(), c.dispSleep);
        EXPECT_EQ(rig.media.queryCount() > 0, c.mediaAsked);
        ASSERT_EQ(rig.log.lines().size(), 1);
        const QString line = rig.log.lines().first();
        EXPECT_TRUE(line.contains(QStringLiteral("branch=") + QLatin1String(c.branch) + QLatin1Char(' '))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("mediaActive=") + QLatin1String(c.mediaFlag))) << line.toStdString();
    }
}

// The diagnostic line has the exact documented shape, with the counters after the second.
TEST(ImmersionTimer, DiagnosticLineFormat)
{
    TimerRig rig;
    rig.clock.set(localTime(2026, 6, 15, 10, 0));
    rig.make();
    rig.idle.setSeconds(12.7);
    rig.tickAt(rig.clock.now());
    ASSERT_EQ(rig.log.lines().size(), 1);
    EXPECT_EQ(rig.log.lines().first(),
              QStringLiteral("[SAN-IDLE] branch=active(idle=12s<60s) idle=13s locked=N displaySleep=N "
                             "mediaActive=N todaySec=1 todayWeighted=1.0 todayRecovery=0"));
}

// Idle and the weighted total are rounded as printf's "%.0f" / "%.1f" round them: an exact half
// goes to the even digit, not up.
TEST(ImmersionTimer, DiagnosticNumbersRoundLikePrintf)
{
    struct Case
    {
        double idle;
        double multiplier;
        const char* idleText;
        const char* weightedText;
    };
    const Case cases[] = {
        {12.5, 1.25, "idle=12s", "todayWeighted=1.2"},
        {13.5, 1.75, "idle=14s", "todayWeighted=1.8"},
        {0.5, 2.5, "idle=0s", "todayWeighted=2.5"},
    };
    for (const auto& c : cases) {
        TimerRig rig;
        rig.clock.set(localTime(2026, 6, 15, 10, 0));
        rig.make();
        rig.idle.setSeconds(c.idle);
        rig.multiplier = c.multiplier;
        rig.tickAt(rig.clock.now());
        ASSERT_EQ(rig.log.lines().size(), 1);
        const QString line = rig.log.lines().first();
        EXPECT_TRUE(line.contains(QLatin1String(c.idleText) + QLatin1Char(' '))) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String(c.weightedText) + QLatin1Char(' '))) << line.toStdString();
    }
}

// The line is written at the first counted second and then at most once a minute.
TEST(ImmersionTimer, DiagnosticAtMostOncePerMinute)
{
    TimerRig rig;
    const double start = localTime(2026, 6, 15, 10, 0);
    rig.clock.set(start);
    rig.make();
    for (int s = 0; s < 60; ++s)
        rig.tickAt(start + s);
    EXPECT_EQ(rig.log.lines().size(), 1);
    rig.tickAt(start + 60);
    EXPECT_EQ(rig.log.lines().size(), 2);
    EXPECT_TRUE(rig.log.lines().last().contains(QStringLiteral("todaySec=61")));
}

struct SwitchCase
{
    std::optional<QByteArray> value;
    bool on;
};

// Both switches are off only for the exact value "0"; anything else, or no variable, leaves them on.
TEST(ImmersionTimer, EnvironmentSwitchesTable)
{
    const SwitchCase cases[] = {
        {std::nullopt, true}, {QByteArray("0"), false}, {QByteArray("false"), true},
        {QByteArray(""), true}, {QByteArray("1"), true}, {QByteArray(" 0"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("<unset>").constData());
        TimerRig rig;
        test::ScopedEnv diag("SAN_IDLE_DIAG", c.value);
        test::ScopedEnv persist("SAN_IMMERSION_PERSIST", c.value);
        rig.clock.set(localTime(2026, 6, 15, 10, 0));
        ImmersionTimer& t = rig.make();
        EXPECT_EQ(t.idleDiagEnabled(), c.on);
        EXPECT_EQ(t.persistenceEnabled(), c.on);

        rig.tickAt(rig.clock.now());
        EXPECT_EQ(rig.log.lines().size(), c.on ? 1 : 0);
        const QString day = rig.day(rig.clock.now());
        EXPECT_EQ(rig.store.integer(ImmersionTimer::activeKeyPrefix + day).has_value(), c.on);
        // The day marker and the tick time are written either way.
        EXPECT_EQ(rig.store.text(ImmersionTimer::dayMarkerKey), day);
        EXPECT_EQ(rig.store.number(ImmersionTimer::lastTickTimeKey), rig.clock.now());
    }
}

// Counters and the last tick time survive a restart on the same day; without persistence only
// the tick time does, and the counters restart from 0.
TEST(ImmersionTimer, RestartPersistence)
{
    for (const bool persist : {true, false}) {
        SCOPED_TRACE(persist ? "persisted" : "in memory");
        TimerRig rig;
        std::optional<test::ScopedEnv> off;
        if (!persist)
            off.emplace("SAN_IMMERSION_PERSIST", QByteArray("0"));
        const double start = localTime(2026, 6, 15, 23, 0);
        rig.clock.set(start);
        rig.make();
        rig.multiplier = 2.5;
        for (int s = 0; s < 3; ++s)
            rig.tickAt(start + s);
        rig.locked = true;
        rig.tickAt(start + 3);

        rig.clock.set(start + 4);
        ImmersionTimer& again = rig.make();
        EXPECT_EQ(again.lastTickTime(), start + 3);
        EXPECT_EQ(again.todaySeconds(), persist ? 3 : 0);
        EXPECT_DOUBLE_EQ(again.todayWeightedSeconds(), persist ? 15.0 : 0.0);
        EXPECT_EQ(again.todayLockedSeconds(), persist ? 1 : 0);
        EXPECT_EQ(again.todayRecoverySeconds(), persist ? 1 : 0);
    }
}

// Every write of one tick, gap booking included, lands in a single batch.
TEST(ImmersionTimer, OneBatchPerTick)
{
    TimerRig rig;
    const double start = localTime(2026, 6, 15, 10, 0);
    rig.clock.set(start);
    rig.make();
    rig.tickAt(start);
    const int batches = rig.store.batchCount();
    rig.tickAt(start + 1);
    EXPECT_EQ(rig.store.batchCount(), batches + 1);
    rig.tickAt(start + 100); // books a gap, then counts the second
    EXPECT_EQ(rig.store.batchCount(), batches + 2);
}

// Values of the wrong type in the store read as absent: a counter as 0, a marker as a new day,
// a tick time as none (no gap on the first tick); a non-finite weighted value reads as 0.
TEST(ImmersionTimer, MistypedStoredValues)
{
    TimerRig rig;
    const double now = localTime(2026, 6, 15, 10, 0);
    const QString day = rig.day(now);
    rig.store.setText(ImmersionTimer::activeKeyPrefix + day, QStringLiteral("12"));
    rig.store.setNumber(ImmersionTimer::weightedKeyPrefix + day, kNaN);
    rig.store.setText(ImmersionTimer::lastTickTimeKey, QStringLiteral("yesterday"));
    rig.clock.set(now);
    ImmersionTimer& t = rig.make();
    EXPECT_EQ(t.todaySeconds(), 0);
    EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), 0.0);
    EXPECT_FALSE(t.lastTickTime());

    rig.store.setInteger(ImmersionTimer::dayMarkerKey, 7);
    EXPECT_TRUE(t.rollOverOrBridgeGap(now));
    EXPECT_EQ(rig.store.text(ImmersionTimer::dayMarkerKey), day);
}

// A counter stored with another type is kept aside under "<key>.corrupt", with a storage log
// line, before the counters in hand replace it; sound counters and other days are untouched.
TEST(ImmersionTimer, MistypedCounterIsKeptAsideBeforeItIsWrittenOver)
{
    TimerRig rig;
    const double now = localTime(2026, 6, 15, 10, 0);
    const QString day = rig.day(now);
    const QString active = ImmersionTimer::activeKeyPrefix + day;
    const QString weighted = ImmersionTimer::weightedKeyPrefix + day;
    const QString recovery = ImmersionTimer::recoveryKeyPrefix + day;
    const QString yesterday = ImmersionTimer::activeKeyPrefix + rig.day(now - 86400);
    rig.store.setText(active, QStringLiteral("3600"));
    rig.store.setNumber(weighted, kInf);
    rig.store.setInteger(recovery, 120);
    rig.store.setText(yesterday, QStringLiteral("old"));
    rig.clock.set(now);

    test::StorageLogCapture log;
    ImmersionTimer& t = rig.make();
    EXPECT_EQ(t.todaySeconds(), 0);
    EXPECT_EQ(t.todayRecoverySeconds(), 120);
    EXPECT_EQ(rig.store.text(active + QStringLiteral(".corrupt")), QStringLiteral("3600"));
    EXPECT_EQ(rig.store.number(weighted + QStringLiteral(".corrupt")), kInf);
    EXPECT_FALSE(rig.store.value(recovery + QStringLiteral(".corrupt")));
    EXPECT_FALSE(rig.store.value(yesterday + QStringLiteral(".corrupt")));
    EXPECT_EQ(log.lines().size(), 2);
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("[SAN-STORE] "))) << qPrintable(line);

    // Replaced at once, so the next load (start, a restart) finds nothing more to keep aside.
    EXPECT_EQ(rig.store.integer(active), 0);
    EXPECT_EQ(rig.store.number(weighted), 0.0);
    t.start();
    t.stop();
    rig.tickAt(now + 1);
    EXPECT_EQ(rig.store.integer(active), 1);
    EXPECT_EQ(rig.store.text(active + QStringLiteral(".corrupt")), QStringLiteral("3600"));
    EXPECT_EQ(log.lines().size(), 2);
}

struct ReliefCase
{
    const char* name;
    double points;
    double expected;
};

// A ritual takes 144 weighted seconds per SAN point, never below 0; a negative or non-finite
// relief takes nothing but still persists and announces.
TEST(ImmersionTimer, RitualReliefTable)
{
    const ReliefCase cases[] = {
        {"2.5 points", 2.5, 1000.0 - 360.0}, {"zero", 0.0, 1000.0},     {"negative", -4.0, 1000.0},
        {"NaN", kNaN, 1000.0},               {"+inf", kInf, 1000.0},    {"-inf", -kInf, 1000.0},
        {"more than W", 50.0, 0.0},          {"huge finite", 1e308, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimerRig rig;
        const double now = localTime(2026, 6, 15, 10, 0);
        rig.clock.set(now);
        ImmersionTimer& t = rig.make();
        t.setTodayWeightedSeconds(1000.0);
        t.applyRecovery(c.points, now);
        EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), c.expected);
        EXPECT_TRUE(std::isfinite(t.todayWeightedSeconds()));
        EXPECT_EQ(rig.announcements, 1);
        EXPECT_EQ(rig.store.number(ImmersionTimer::weightedKeyPrefix + rig.day(now)), c.expected);
    }
}

// Direct writes of W keep it finite and not below 0; lowering by NaN lowers nothing.
TEST(ImmersionTimer, WeightedWritesStayFinite)
{
    TimerRig rig;
    const double now = localTime(2026, 6, 15, 10, 0);
    rig.clock.set(now);
    ImmersionTimer& t = rig.make();
    t.setTodayWeightedSeconds(500.0);
    t.setTodayWeightedSeconds(kNaN);
    t.setTodayWeightedSeconds(kInf);
    EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), 500.0);
    t.lowerWeightedSeconds(kNaN, now);
    EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), 500.0);
    t.lowerWeightedSeconds(2880.0, now);
    EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), 0.0);
    t.setTodayWeightedSeconds(-3.0);
    EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), 0.0);
}

// start() reloads today, announces once and runs the 1 s timer until stop().
TEST(ImmersionTimer, StartAndStop)
{
    TimerRig rig;
    const double now = localTime(2026, 6, 15, 10, 0);
    rig.clock.set(now);
    ImmersionTimer& t = rig.make();
    rig.store.setInteger(ImmersionTimer::activeKeyPrefix + rig.day(now), 42);
    EXPECT_FALSE(t.isRunning());
    t.start();
    EXPECT_TRUE(t.isRunning());
    EXPECT_EQ(rig.announcements, 1);
    EXPECT_EQ(t.todaySeconds(), 42);
    t.stop();
    EXPECT_FALSE(t.isRunning());
}

// The uncalled helpers: setTodaySeconds rebuilds the day from active seconds, resetToday drops
// the first three records, formatHMS pads and never goes negative.
TEST(ImmersionTimer, DayEditingHelpers)
{
    TimerRig rig;
    const double now = localTime(2026, 6, 15, 10, 0);
    rig.clock.set(now);
    ImmersionTimer& t = rig.make();
    rig.locked = true;
    rig.tickAt(now);
    t.setTodaySeconds(-5, now);
    EXPECT_EQ(t.todaySeconds(), 0);
    t.setTodaySeconds(90, now);
    EXPECT_EQ(t.todaySeconds(), 90);
    EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), 90.0);
    EXPECT_EQ(t.todayLockedSeconds(), 0);
    EXPECT_EQ(t.todayRecoverySeconds(), 0);

    const QString day = rig.day(now);
    t.resetToday(now);
    EXPECT_EQ(t.todaySeconds(), 0);
    EXPECT_FALSE(rig.store.value(ImmersionTimer::activeKeyPrefix + day));
    EXPECT_FALSE(rig.store.value(ImmersionTimer::weightedKeyPrefix + day));
    EXPECT_TRUE(rig.store.value(ImmersionTimer::lockedKeyPrefix + day));

    EXPECT_EQ(ImmersionTimer::formatHMS(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(ImmersionTimer::formatHMS(3661), QStringLiteral("01:01:01"));
    EXPECT_EQ(ImmersionTimer::formatHMS(-7), QStringLiteral("00:00:00"));
    EXPECT_EQ(ImmersionTimer::formatHMS(360000), QStringLiteral("100:00:00"));
}

} // namespace

// Once a day's counters are stored, a second writes again only the counters that moved (at rest:
// recovery and time away) and the tick time; what is stored still reads back whole after a restart.
TEST(ImmersionTimer, OnlyMovedCountersAreWrittenAgain)
{
    TimerRig rig;
    rig.clock.set(localTime(2026, 6, 15, 10, 0));
    rig.idle.setSeconds(600);
    ImmersionTimer& t = rig.make();
    rig.tickAt(rig.clock.now() + 1);
    const int afterFirst = rig.store.writeCount();
    rig.tickAt(rig.clock.now() + 1);
    EXPECT_EQ(rig.store.writeCount() - afterFirst, 3); // recovery, time away, tick time

    rig.idle.setSeconds(0);
    rig.tickAt(rig.clock.now() + 1);
    EXPECT_EQ(rig.store.writeCount() - afterFirst, 3 + 3); // active, weighted, tick time

    const qint64 active = t.todaySeconds();
    const qint64 recovery = t.todayRecoverySeconds();
    const qint64 away = t.todayIdleAwaySeconds();
    const double weighted = t.todayWeightedSeconds();
    ImmersionTimer& restarted = rig.make();
    EXPECT_EQ(restarted.todaySeconds(), active);
    EXPECT_EQ(restarted.todayRecoverySeconds(), recovery);
    EXPECT_EQ(restarted.todayIdleAwaySeconds(), away);
    EXPECT_EQ(restarted.todayWeightedSeconds(), weighted);
}
