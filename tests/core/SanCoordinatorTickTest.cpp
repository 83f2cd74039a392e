#include "CoordinatorFixture.h"

#include <QSignalSpy>
#include "core/SanCoordinatorTestAccess.h"

namespace velmora {
namespace {

using test::CoordinatorFixture;
using Reason = AlertEvent::Reason;
using Response = AlertEvent::Response;

// Minute ticks with the immersion timer's gap check kept current, so that the minute's time is
// neither counted nor booked as a gap: only the tick itself is under test.
class SanCoordinatorTick : public CoordinatorFixture
{
protected:
    void minute()
    {
        for (int i = 0; i < 12; ++i) {
            clock.advance(5);
            timer().rollOverOrBridgeGap(clock.now());
        }
        coordinator->tick();
    }
    void raiseMinutesTo(qint64 minutes) { SanCoordinatorTestAccess(*coordinator).debugRaiseWorkMinutes(minutes); }
};

// The minutes grow while the user is present (media counts as presence) and fall to 0 on lock
// or on idle input; a sleeping display alone does not reset them.
TEST_F(SanCoordinatorTick, ContinuousWorkMinutes)
{
    SanCoordinator& c = make();
    const struct {
        double idle;
        bool media;
        bool locked;
        bool asleep;
        int expected;
        double tickIdle;
    } cases[] = {
        {59, false, false, false, 6, 59},
        {60, false, false, false, 0, 60},
        {300, true, false, false, 6, 0},
        {0, false, true, false, 0, 0},
        {10, false, false, true, 6, 10},
    };
    for (const auto& k : cases) {
        raiseMinutesTo(5);
        idle.setSeconds(k.idle);
        media.setPlaying(k.media);
        if (k.locked)
            screen.lock();
        if (k.asleep)
            screen.sleep();
        minute();
        EXPECT_EQ(c.continuousWorkMinutes(), k.expected) << "idle " << k.idle;
        EXPECT_EQ(c.workTracker().continuousWorkMinutes(), k.expected);
        EXPECT_EQ(c.lastTickInput().idleContinuousSeconds, k.tickIdle);
        EXPECT_EQ(c.lastTickInput().isScreenLocked, k.locked);
        EXPECT_EQ(c.lastTickInput().isDisplayAsleep, k.asleep);
        EXPECT_EQ(c.lastTickInput().isSitting, !k.locked && k.tickIdle < 60);
        EXPECT_EQ(c.lastTickInput().hour, 10);
        screen.unlock();
        screen.wake();
        SanCoordinatorTestAccess(c).debugTick(0, true, true, 0, std::nullopt); // back to 0 for the next case
    }
}

// A sleep without a lock does not carry the minutes before it into the first tick after it;
// gaps up to 90 s do.
TEST_F(SanCoordinatorTick, SleepWithoutLockRestartsTheMinutes)
{
    SanCoordinator& c = make();
    minute();
    minute();
    EXPECT_EQ(c.continuousWorkMinutes(), 2);
    clock.advance(90);
    coordinator->tick();
    EXPECT_EQ(c.continuousWorkMinutes(), 3);

    raiseMinutesTo(239);
    clock.advance(3 * 3600); // asleep overnight; the user's first key press comes right after waking
    idle.setSeconds(2);
    coordinator->tick();
    EXPECT_EQ(c.continuousWorkMinutes(), 1);
    EXPECT_EQ(c.pendingAlertReason(), std::nullopt);
}

// Every tick writes a reading of the current SAN ([work] from 10 minutes), the last SAN, the
// last active date and the work tracker, and reloads today's readings from the store.
TEST_F(SanCoordinatorTick, TickWritesReadingAndState)
{
    SanCoordinator& c = make();
    raiseMinutesTo(8);
    minute();
    ASSERT_FALSE(history->loadReadings().isEmpty());
    EXPECT_EQ(history->loadReadings().last().drainSources, QList<DrainSource>{});
    EXPECT_EQ(history->loadReadings().last().value, 100);
    minute();
    EXPECT_EQ(history->loadReadings().last().drainSources, QList<DrainSource>{DrainSource::work});
    EXPECT_EQ(history->loadReadings().last().timestamp, clock.now());
    EXPECT_EQ(history->loadLastActiveDate(), clock.now());
    EXPECT_EQ(history->loadCurrentValue(), 100);

    history->appendReading(SanReading{at("2025-03-06T12:00:00"), 1, {}, {}});
    minute();
    EXPECT_EQ(c.todayReadings().size(), 3);
    EXPECT_EQ(c.todayReadings(), history->loadReadings().mid(0, 2) + history->loadReadings().mid(3));

    // A restart within 90 s keeps the minutes; the record is the tracker's own.
    coordinator.reset();
    clock.advance(30);
    EXPECT_EQ(make().continuousWorkMinutes(), 0); // published at the first tick only
    EXPECT_EQ(coordinator->workTracker().continuousWorkMinutes(), 11);
}

// Work minutes at the threshold raise the continuous-work alert before the low-SAN rule, again
// once a snooze has run out; SAN below 30 raises the low-SAN alert; exactly 30 raises nothing.
TEST_F(SanCoordinatorTick, AlertRules)
{
    SanCoordinator& c = make();
    setWeighted(10080 + 1.44); // SAN 29.99
    ASSERT_NEAR(c.currentSan(), 29.99, 1e-9);
    raiseMinutesTo(239);
    minute();
    ASSERT_EQ(c.pendingAlertReason(), Reason::continuousWork4h);
    EXPECT_EQ(c.workTracker().nextAllowedAlertTime(), clock.now() + 1800);
    ASSERT_EQ(c.todayAlerts().size(), 1);
    ASSERT_EQ(history->loadAlerts().size(), 1);
    EXPECT_EQ(history->loadAlerts().first(), (AlertEvent{clock.now(), Reason::continuousWork4h, std::nullopt}));

    c.respondToAlert(Response::snoozed);
    EXPECT_EQ(c.workTracker().continuousWorkMinutes(), 240);
    for (int i = 0; i < 29; ++i)
        minute();
    EXPECT_EQ(c.pendingAlertReason(), std::nullopt);
    minute(); // 1800 s after the snooze
    EXPECT_EQ(c.pendingAlertReason(), Reason::continuousWork4h);
    EXPECT_EQ(c.continuousWorkMinutes(), 270);

    c.respondToAlert(Response::recovered);
    settle();
    EXPECT_EQ(c.workTracker().continuousWorkMinutes(), 0);
    setWeighted(10080 + 1.44);
    for (int i = 0; i < 4; ++i)
        minute();
    EXPECT_EQ(c.pendingAlertReason(), std::nullopt);
    minute(); // 300 s after the answer
    EXPECT_EQ(c.pendingAlertReason(), Reason::sanBelow20);
    EXPECT_EQ(c.workTracker().nextAllowedAlertTime(), clock.now() + 600);

    c.respondToAlert(Response::ignored);
    setWeighted(9000);
    setWeighted(10080); // exactly 30
    ASSERT_DOUBLE_EQ(c.currentSan(), 30);
    for (int i = 0; i < 12; ++i)
        minute();
    EXPECT_EQ(c.pendingAlertReason(), std::nullopt);
    EXPECT_EQ(history->loadAlerts().size(), 3);
    EXPECT_EQ(c.todayAlerts().size(), 3);
}

// While an alert is pending, a due alert only pushes the next allowed time on.
TEST_F(SanCoordinatorTick, PendingAlertIsNotRaisedTwice)
{
    SanCoordinator& c = make();
    setWeighted(12000);
    minute();
    ASSERT_EQ(c.pendingAlertReason(), Reason::sanBelow20);
    const double first = *c.workTracker().nextAllowedAlertTime();
    for (int i = 0; i < 10; ++i)
        minute();
    EXPECT_EQ(c.workTracker().nextAllowedAlertTime(), first + 600);
    EXPECT_EQ(c.todayAlerts().size(), 1);
    EXPECT_EQ(history->loadAlerts().size(), 1);
}

// Each answer books its block, minutes and weight; the answer is kept in memory, not stored.
TEST_F(SanCoordinatorTick, AnswersToAnAlert)
{
    SanCoordinator& c = make();
    const struct {
        Response response;
        double block;
        bool minutesReset;
        double weightDrop;
    } cases[] = {
        {Response::snoozed, 1800, false, 0},
        {Response::ignored, 600, false, 0},
        {Response::recovered, 300, true, 1440},
        {Response::usedPotion, 300, true, 2880},
    };
    for (const auto& k : cases) {
        raiseMinutesTo(20);
        setWeighted(12000);
        SanCoordinatorTestAccess(c).debugTriggerAlert(Reason::sanBelow20);
        ASSERT_TRUE(c.pendingAlertReason().has_value());
        c.respondToAlert(k.response);
        EXPECT_EQ(c.pendingAlertReason(), std::nullopt);
        EXPECT_EQ(c.workTracker().nextAllowedAlertTime(), clock.now() + k.block);
        EXPECT_EQ(c.workTracker().continuousWorkMinutes(), k.minutesReset ? 0 : 20);
        EXPECT_EQ(timer().todayWeightedSeconds(), 12000 - k.weightDrop);
        EXPECT_EQ(c.todayAlerts().last().response, k.response);
        EXPECT_EQ(history->loadAlerts().last().response, std::nullopt);
        settle();
        clock.advance(3600);
    }
    // Without a pending alert an answer does nothing.
    const auto next = c.workTracker().nextAllowedAlertTime();
    c.respondToAlert(Response::recovered);
    EXPECT_EQ(c.workTracker().nextAllowedAlertTime(), next);
}

// With no potion left, the potion answer still resets the minutes and blocks 300 s, but W stays.
TEST_F(SanCoordinatorTick, PotionAnswerWithoutPotions)
{
    SanCoordinator& c = make();
    setWeighted(12000);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(c.usePotion());
    settle();
    raiseMinutesTo(30);
    SanCoordinatorTestAccess(c).debugTriggerAlert(Reason::continuousWork4h);
    const double w = timer().todayWeightedSeconds();
    c.respondToAlert(Response::usedPotion);
    EXPECT_EQ(timer().todayWeightedSeconds(), w);
    EXPECT_EQ(c.workTracker().continuousWorkMinutes(), 0);
    EXPECT_EQ(c.workTracker().nextAllowedAlertTime(), clock.now() + 300);
}

// The tick notices a new day through the immersion timer even when its own seconds stalled.
TEST_F(SanCoordinatorTick, TickRollsTheImmersionDay)
{
    SanCoordinator& c = make();
    setWeighted(7200);
    ASSERT_DOUBLE_EQ(c.currentSan(), 50);
    clock.set(at("2025-03-08T00:00:30"));
    coordinator->tick();
    EXPECT_EQ(timer().todayWeightedSeconds(), 0);
    settle();
    EXPECT_DOUBLE_EQ(c.currentSan(), 100);
    EXPECT_EQ(c.recoveryPotionsRemaining(), 3);
}

// When the minute tick is the first to see a new day or a gap (the timer's own seconds stalled
// in a sleep), SAN is recomputed before the minute's reading is stored and the alert rules run:
// yesterday's SAN 20 neither lands in the new day's curve nor raises a low-SAN alert.
TEST_F(SanCoordinatorTick, DayChangeAndGapSettledBeforeTheReading)
{
    const struct
    {
        const char* name;
        const char* tickAt;
        double san;
    } cases[] = {
        {"new day", "2025-03-08T00:00:30", 100.0},
        {"four hours asleep", "2025-03-07T14:00:00", 60.0}, // R 14400 cancels half of W
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clock.set(at("2025-03-07T10:00:00"));
        defaults = InMemoryKeyValueStore();
        SanCoordinator& c = make();
        timer().rollOverOrBridgeGap(clock.now());
        setWeighted(11520); // SAN 20
        ASSERT_DOUBLE_EQ(c.currentSan(), 20);

        clock.set(at(k.tickAt));
        coordinator->tick();
        EXPECT_DOUBLE_EQ(c.currentSan(), k.san);
        ASSERT_FALSE(history->loadReadings().isEmpty());
        EXPECT_EQ(history->loadReadings().last().timestamp, clock.now());
        EXPECT_DOUBLE_EQ(history->loadReadings().last().value, k.san);
        EXPECT_EQ(c.pendingAlertReason(), std::nullopt);
        EXPECT_TRUE(history->loadAlerts().isEmpty());
        ASSERT_FALSE(c.todayReadings().isEmpty());
        EXPECT_DOUBLE_EQ(c.todayReadings().last().value, k.san);
        coordinator.reset();
    }
}

// Today's application list holds entries of a second or more, largest first, and the buckets.
TEST_F(SanCoordinatorTick, RefreshOfTodaysApplications)
{
    SanCoordinator& c = make();
    const double now = clock.now();
    appUsage->add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 100, now);
    appUsage->add(QStringLiteral("com.tiktok.app"), QStringLiteral("TikTok"), 300, now);
    appUsage->add(QStringLiteral("web.example.org"), QStringLiteral("example.org"), 0.5, now);
    c.refreshAppUsage(now);
    ASSERT_EQ(c.todayAppList().size(), 2);
    EXPECT_EQ(c.todayAppList()[0].bundleId, QStringLiteral("com.tiktok.app"));
    EXPECT_EQ(c.todayAppList()[1].bundleId, QStringLiteral("org.gnome.Terminal"));
    ASSERT_FALSE(c.todayPollutionBuckets().isEmpty());
    EXPECT_EQ(c.todayPollutionBuckets().first().category, PollutionCategory::shortVideo);
}

// The lists are announced only when they change: a refresh with nothing booked since announces
// nothing; a booking, or a new day, is read again.
TEST_F(SanCoordinatorTick, RefreshAnnouncesOnlyChanges)
{
    SanCoordinator& c = make();
    const double now = clock.now();
    appUsage->add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 100, now);
    c.refreshAppUsage(now);
    QSignalSpy lists(&c, &SanCoordinator::todayAppListChanged);
    QSignalSpy buckets(&c, &SanCoordinator::todayPollutionBucketsChanged);
    c.refreshAppUsage(now + 5);
    EXPECT_EQ(lists.count(), 0);
    EXPECT_EQ(buckets.count(), 0);

    appUsage->add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 5, now + 5);
    c.refreshAppUsage(now + 10);
    EXPECT_EQ(lists.count(), 1);
    EXPECT_DOUBLE_EQ(c.todayAppList().first().seconds, 105);

    // The next day starts empty.
    c.refreshAppUsage(now + 86400);
    EXPECT_EQ(lists.count(), 2);
    EXPECT_TRUE(c.todayAppList().isEmpty());
}

// Switched off by the environment: no tracker, multiplier 1, empty lists.
TEST_F(SanCoordinatorTick, TrackingSwitchedOff)
{
    const test::ScopedEnv off("SAN_APP_USAGE_TRACKER", QByteArray("0"));
    appUsage->add(QStringLiteral("com.tiktok.app"), QStringLiteral("TikTok"), 300, clock.now());
    SanCoordinator& c = make();
    EXPECT_FALSE(c.appUsageTrackingEnabled());
    EXPECT_EQ(c.appUsageTracker(), nullptr);
    minute();
    EXPECT_TRUE(c.todayAppList().isEmpty());
    EXPECT_TRUE(c.todayPollutionBuckets().isEmpty());
    EXPECT_EQ(c.cachedMonitorMultiplier(), 1);
}

// resetSan writes a reading of 100 and clears the pending alert; the counters stay.
TEST_F(SanCoordinatorTick, ResetAndDebugSan)
{
    SanCoordinator& c = make();
    SanCoordinatorTestAccess(c).debugSetSan(-4);
    EXPECT_EQ(c.currentSan(), 0);
    EXPECT_EQ(c.currentState(), SanState::critical);
    SanCoordinatorTestAccess(c).debugTriggerAlert(Reason::sanBelow20);
    SanCoordinatorTestAccess(c).resetSan();
    EXPECT_EQ(c.currentSan(), 100);
    EXPECT_EQ(c.pendingAlertReason(), std::nullopt);
    EXPECT_EQ(history->loadReadings().last().value, 100);
    EXPECT_EQ(history->loadCurrentValue(), 100);
}

} // namespace
} // namespace velmora
