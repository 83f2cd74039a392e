#include "ImmersionTimerSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;
using velmora::test::localTime;
using velmora::test::TimerRig;

namespace {

struct NightCase
{
    const char* zone;
    double from;
    double to;
    double expected;
};

// Night seconds count the local hours 23 and 0 to 6, following the zone's real hour lengths.
TEST(ImmersionNightSeconds, Table)
{
    struct Raw
    {
        const char* zone;
        int y, mo, d, h, mi;
        double s;
        double seconds; // span length
        double expected;
    };
    const Raw cases[] = {
        {"UTC", 2026, 6, 15, 22, 59, 30, 60, 30},
        {"UTC", 2026, 6, 15, 6, 59, 0, 120, 60},
        {"UTC", 2026, 6, 15, 22, 59, 59.5, 1.0, 0.5},
        {"UTC", 2026, 6, 15, 0, 0, 0, 86400, 8 * 3600},
        {"UTC", 2026, 6, 15, 12, 0, 0, 0, 0},
        {"UTC", 2026, 6, 15, 12, 0, 0, -60, 0},
        {"Asia/Kolkata", 2026, 6, 15, 22, 30, 0, 3600, 1800},
        // Berlin, 2026-03-29: 02:00 CET jumps to 03:00 CEST, so the night has one hour less.
        {"Europe/Berlin", 2026, 3, 29, 0, 0, 0, 23 * 3600, 7 * 3600},
        // Berlin, 2026-10-25: 03:00 CEST falls back to 02:00 CET, so the night has one hour more.
        {"Europe/Berlin", 2026, 10, 25, 0, 0, 0, 25 * 3600, 9 * 3600},
    };
    for (const auto& c : cases) {
        test::ScopedTimeZone tz(c.zone);
        const double from = localTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_DOUBLE_EQ(ImmersionTimer::nightSeconds(from, from + c.seconds), c.expected)
            << c.zone << " " << c.h << ":" << c.mi << " +" << c.seconds;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ImmersionTimer::nightSeconds(nan, 100.0), 0.0);
    EXPECT_EQ(ImmersionTimer::nightSeconds(0.0, std::numeric_limits<double>::infinity()), 0.0);
}

// Ticks 5 s apart book no gap; 6 s apart book the gap as time away and then count the second,
// announcing twice.
TEST(ImmersionGap, FiveSecondsIsNoGap)
{
    TimerRig rig;
    const double start = localTime(2026, 6, 15, 10, 0);
    rig.clock.set(start);
    ImmersionTimer& t = rig.make();
    rig.tickAt(start);
    rig.tickAt(start + 5);
    EXPECT_EQ(t.todayIdleAwaySeconds(), 0);
    EXPECT_EQ(t.todaySeconds(), 2);

    rig.announcements = 0;
    rig.tickAt(start + 11);
    EXPECT_EQ(t.todayIdleAwaySeconds(), 6);
    EXPECT_EQ(t.todayRecoverySeconds(), 6);
    EXPECT_EQ(t.todaySeconds(), 3);
    EXPECT_EQ(rig.announcements, 2);
}

struct GapCase
{
    const char* name;
    const char* zone;
    double last;    // last tick
    double now;     // this tick
    double storedW; // today's weighted seconds before the gap
    qint64 idleAway;
    qint64 recovery;
    double weighted; // after the gap, before this second is counted
};

// A gap's day part is recovery; its night part is time away that lowers W by 2/3 s per second.
// A gap reaching back into an earlier day counts only from the start of today.
TEST(ImmersionGap, NightAndDayPartsTable)
{
    auto L = [](const char* zone, int y, int mo, int d, int h, int mi) {
        test::ScopedTimeZone tz(zone);
        return localTime(y, mo, d, h, mi);
    };
    const GapCase cases[] = {
        {"evening crossing 23:00", "UTC", L("UTC", 2026, 6, 15, 22, 30), L("UTC", 2026, 6, 15, 23, 30), 5000, 3600, 1800, 3800},
        {"morning crossing 07:00", "UTC", L("UTC", 2026, 6, 15, 6, 0), L("UTC", 2026, 6, 15, 7, 30), 5000, 5400, 1800, 2600},
        {"restart 08:00 after 22:00", "UTC", L("UTC", 2026, 6, 14, 22, 0), L("UTC", 2026, 6, 15, 8, 0), 0, 28800, 3600, 0},
        {"restart keeps W above 0", "UTC", L("UTC", 2026, 6, 14, 22, 0), L("UTC", 2026, 6, 15, 8, 0), 20000, 28800, 3600, 3200},
        {"Berlin spring forward night", "Europe/Berlin", L("Europe/Berlin", 2026, 3, 29, 1, 30),
         L("Europe/Berlin", 2026, 3, 29, 3, 30), 5000, 3600, 0, 2600},
        {"Berlin spring-forward restart", "Europe/Berlin", L("Europe/Berlin", 2026, 3, 28, 21, 0),
         L("Europe/Berlin", 2026, 3, 29, 8, 0), 20000, 25200, 3600, 5600},
        {"Berlin fall-back restart", "Europe/Berlin", L("Europe/Berlin", 2026, 10, 24, 21, 0),
         L("Europe/Berlin", 2026, 10, 25, 8, 0), 20000, 32400, 3600, 800},
        {"Shanghai half-night", "Asia/Shanghai", L("Asia/Shanghai", 2026, 6, 15, 5, 0),
         L("Asia/Shanghai", 2026, 6, 15, 9, 0), 0, 14400, 7200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimerRig rig(c.zone);
        // The previous run: a tick at `last` on its own day.
        rig.clock.set(c.last);
        rig.make();
        rig.tickAt(c.last);
        // Today's stored weighted time, as an earlier run of today would have left it.
        rig.store.setNumber(ImmersionTimer::weightedKeyPrefix + rig.day(c.now), c.storedW);

        // Restart at `now`: construction takes today's marker, so the first check is a gap.
        rig.clock.set(c.now);
        ImmersionTimer& t = rig.make();
        EXPECT_FALSE(t.rollOverOrBridgeGap(c.now));
        EXPECT_EQ(t.todayIdleAwaySeconds(), c.idleAway);
        EXPECT_EQ(t.todayRecoverySeconds(), c.recovery);
        EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), c.weighted);
        EXPECT_EQ(t.lastTickTime(), c.now);
        EXPECT_EQ(rig.store.integer(ImmersionTimer::idleAwayKeyPrefix + rig.day(c.now)), c.idleAway);
    }
}

// The restart example end to end: the first tick books the night and the morning, then counts
// the 08:00 second itself.
TEST(ImmersionGap, RestartNextMorningCountsTheSecond)
{
    TimerRig rig;
    const double evening = localTime(2026, 6, 14, 22, 0);
    rig.clock.set(evening);
    rig.make();
    rig.tickAt(evening);

    const double morning = localTime(2026, 6, 15, 8, 0);
    rig.clock.set(morning);
    ImmersionTimer& t = rig.make();
    rig.tickAt(morning);
    EXPECT_EQ(t.todayIdleAwaySeconds(), 28800);
    EXPECT_EQ(t.todayRecoverySeconds(), 3600);
    EXPECT_EQ(t.todaySeconds(), 1);
    EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), 1.0);
}

// A clock that moves backwards on the same day books nothing and the tick time follows it.
TEST(ImmersionGap, BackwardsClockSameDay)
{
    TimerRig rig;
    const double start = localTime(2026, 6, 15, 10, 0);
    rig.clock.set(start);
    ImmersionTimer& t = rig.make();
    rig.tickAt(start);
    EXPECT_FALSE(t.rollOverOrBridgeGap(start - 600));
    EXPECT_EQ(t.todayIdleAwaySeconds(), 0);
    EXPECT_EQ(t.lastTickTime(), start - 600);
}

// Running across midnight: the first check of the new day zeroes the counters, writes the new
// day's zeros, counts nothing and books nothing; the old day's records stay; the next second counts.
TEST(ImmersionDay, RunningAcrossMidnight)
{
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(zone);
        TimerRig rig(zone);
        const double evening = localTime(2026, 10, 24, 23, 59, 58);
        rig.clock.set(evening);
        ImmersionTimer& t = rig.make();
        rig.tickAt(evening);
        rig.tickAt(evening + 1);
        const QString oldDay = rig.day(evening);

        rig.announcements = 0;
        const double midnight = evening + 2;
        rig.clock.set(midnight);
        EXPECT_TRUE(t.rollOverOrBridgeGap(midnight));
        t.tick(midnight); // the same check again from the timer: already the current day
        const QString newDay = rig.day(midnight);
        ASSERT_NE(newDay, oldDay);
        EXPECT_EQ(rig.store.text(ImmersionTimer::dayMarkerKey), newDay);
        EXPECT_EQ(rig.store.integer(ImmersionTimer::activeKeyPrefix + oldDay), 2);
        EXPECT_DOUBLE_EQ(rig.store.number(ImmersionTimer::weightedKeyPrefix + oldDay).value_or(-1), 4.0);
        EXPECT_EQ(rig.store.integer(ImmersionTimer::recoveryKeyPrefix + newDay), 0);
        EXPECT_EQ(t.todayIdleAwaySeconds(), 0);
        EXPECT_EQ(t.todaySeconds(), 1);
        EXPECT_EQ(t.lastTickTime(), midnight);
    }
}

// The tick that finds a new day returns at once: zeros written for the new day, one announcement.
TEST(ImmersionDay, NewDayTickCountsNothing)
{
    TimerRig rig;
    const double evening = localTime(2026, 6, 14, 23, 0);
    rig.clock.set(evening);
    ImmersionTimer& t = rig.make();
    rig.tickAt(evening);

    rig.announcements = 0;
    const double morning = localTime(2026, 6, 15, 1, 0); // the machine slept across midnight
    rig.tickAt(morning);
    EXPECT_EQ(rig.announcements, 1);
    EXPECT_EQ(t.todaySeconds(), 0);
    EXPECT_EQ(t.todayIdleAwaySeconds(), 0);
    EXPECT_DOUBLE_EQ(t.todayWeightedSeconds(), 0.0);
    for (const QString& prefix : {ImmersionTimer::activeKeyPrefix, ImmersionTimer::recoveryKeyPrefix,
                                  ImmersionTimer::lockedKeyPrefix, ImmersionTimer::idleAwayKeyPrefix,
                                  ImmersionTimer::dispSleepKeyPrefix})
        EXPECT_EQ(rig.store.integer(prefix + rig.day(morning)), 0) << prefix.toStdString();
    EXPECT_EQ(rig.store.number(ImmersionTimer::weightedKeyPrefix + rig.day(morning)), 0.0);
}

// A clock set back across midnight lands on a day that already has totals: they are loaded and
// kept, not overwritten with zeros; moving forward again restores the later day's counters.
TEST(ImmersionDay, ClockSetBackAcrossMidnightKeepsTotals)
{
    TimerRig rig;
    const double earlier = localTime(2026, 6, 14, 20, 0);
    rig.clock.set(earlier);
    ImmersionTimer& t = rig.make();
    for (int s = 0; s < 5; ++s)
        rig.tickAt(earlier + s);
    const QString earlierDay = rig.day(earlier);

    const double later = localTime(2026, 6, 15, 0, 10);
    rig.tickAt(later); // new day
    for (int s = 1; s <= 3; ++s)
        rig.tickAt(later + s);
    ASSERT_EQ(t.todaySeconds(), 3);

    const double setBack = localTime(2026, 6, 14, 23, 50);
    EXPECT_TRUE(t.rollOverOrBridgeGap(setBack));
    EXPECT_EQ(t.todaySeconds(), 5);
    EXPECT_EQ(rig.store.integer(ImmersionTimer::activeKeyPrefix + earlierDay), 5);
    rig.tickAt(setBack + 1);
    EXPECT_EQ(rig.store.integer(ImmersionTimer::activeKeyPrefix + earlierDay), 6);

    EXPECT_TRUE(t.rollOverOrBridgeGap(later + 10));
    EXPECT_EQ(t.todaySeconds(), 3);
}

// Lowering W just after midnight, before the first tick of the new day, settles the day first:
// yesterday's counters never land under the new day's keys, so the new day starts from zero.
TEST(ImmersionDay, LoweringBeforeTheFirstTickOfANewDayStartsTheDayFresh)
{
    TimerRig rig;
    const double evening = localTime(2026, 6, 14, 22, 0);
    rig.clock.set(evening);
    ImmersionTimer& t = rig.make();
    for (int s = 0; s < 10; ++s)
        rig.tickAt(evening + s);
    ASSERT_EQ(t.todaySeconds(), 10);

    const double justAfterMidnight = localTime(2026, 6, 15, 0, 0, 0.5);
    rig.clock.set(justAfterMidnight);
    t.lowerWeightedSeconds(2880.0, justAfterMidnight);
    rig.tickAt(justAfterMidnight + 0.5);
    EXPECT_EQ(t.todaySeconds(), 1);
    EXPECT_EQ(rig.store.integer(ImmersionTimer::activeKeyPrefix + rig.day(justAfterMidnight)), 1);
    EXPECT_EQ(rig.store.integer(ImmersionTimer::activeKeyPrefix + rig.day(evening)), 10);

    const double later = justAfterMidnight + 2.0;
    t.applyRecovery(1.0, later);
    EXPECT_EQ(t.todaySeconds(), 1);
}

// A change of time zone that moves the day key forward and back keeps each day's totals.
TEST(ImmersionDay, TimeZoneChangeKeepsTotals)
{
    TimerRig rig("UTC");
    const double now = localTime(2026, 6, 15, 20, 0); // 20:00 UTC on 06-15
    rig.clock.set(now);
    ImmersionTimer& t = rig.make();
    for (int s = 0; s < 4; ++s)
        rig.tickAt(now + s);
    const QString utcDay = rig.day(now);

    {
        test::ScopedTimeZone tokyo("Asia/Tokyo"); // 05:00 on 06-16
        EXPECT_TRUE(t.rollOverOrBridgeGap(now + 10));
        EXPECT_EQ(t.todaySeconds(), 0);
        rig.tickAt(now + 11);
        EXPECT_EQ(t.todaySeconds(), 1);
    }
    EXPECT_TRUE(t.rollOverOrBridgeGap(now + 20));
    EXPECT_EQ(t.todaySeconds(), 4);
    EXPECT_EQ(rig.store.integer(ImmersionTimer::activeKeyPrefix + utcDay), 4);
}

// Construction on a later day writes the new marker, so the stale marker causes no reset; with no
// stored marker at all, the first check is a new day.
TEST(ImmersionDay, ConstructionWritesMarker)
{
    TimerRig rig;
    rig.store.setText(ImmersionTimer::dayMarkerKey, QStringLiteral("2026-06-01"));
    const double now = localTime(2026, 6, 15, 9, 0);
    rig.clock.set(now);
    ImmersionTimer& t = rig.make();
    EXPECT_EQ(rig.store.text(ImmersionTimer::dayMarkerKey), QStringLiteral("2026-06-15"));
    EXPECT_FALSE(t.rollOverOrBridgeGap(now));

    rig.store.remove(ImmersionTimer::dayMarkerKey);
    EXPECT_TRUE(t.rollOverOrBridgeGap(now + 1));
}

} // namespace
