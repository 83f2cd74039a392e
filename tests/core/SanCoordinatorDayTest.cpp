#include "CoordinatorFixture.h"

#include "core/DailyAggregator.h"

#include <algorithm>

namespace velmora {
namespace {

using test::CoordinatorFixture;

class SanCoordinatorDay : public CoordinatorFixture
{
};

FrontmostApp frontmostApp(const char* id, const char* name)
{
    FrontmostApp a;
    a.id = QString::fromLatin1(id);
    a.name = QString::fromLatin1(name);
    return a;
}

// 100 minutes of a morning, second by second through the real immersion timer, with the
// application samples every 5 s and the minute tick every 60 s:
//   08:00-09:00 active in a monitored application (x2), ending in a continuous-work alert that
//               is answered with a potion;
//   09:00-09:10 away from the keyboard; 09:10-09:20 locked (back to another application);
//   09:20-09:40 active in an application not on the list.
TEST_F(SanCoordinatorDay, SimulatedMorning)
{
    clock.set(at("2025-03-07T08:00:00"));
    initialSettings.hardAlertThresholdHours = 1;
    initialSettings.monitorMultiplier = 2;
    initialSettings.monitoredAppBundleIds = {QStringLiteral("org.telegram.desktop")};
    frontmost.setFrontmost(frontmostApp("org.telegram.desktop", "Telegram"));
    SanCoordinator& c = make();
    AppUsageTracker& tracker = *c.appUsageTracker();
    tracker.tick(clock.now());
    QList<AlertEvent::Reason> raised;
    QObject::connect(&c, &SanCoordinator::pendingAlertReasonChanged, &c, [&] {
        if (c.pendingAlertReason())
            raised.append(*c.pendingAlertReason());
    });

    for (int s = 1; s <= 6000; ++s) {
        if (s == 3601) {
            idle.setSeconds(120);
        } else if (s == 4201) {
            screen.lock();
            frontmost.setFrontmost(frontmostApp("org.gnome.Terminal", "Terminal"));
        } else if (s == 4801) {
            screen.unlock();
            idle.setSeconds(0);
        }
        clock.advance(1);
        timer().tick(clock.now());
        if (s % 5 == 0)
            tracker.tick(clock.now());
        settle();
        if (s % 60 == 0) {
            c.tick();
            if (c.pendingAlertReason())
                c.respondToAlert(AlertEvent::Response::usedPotion);
            settle();
        }
    }

    // W = 3600 x 2 - 2880 + 1200; R = 600 away + 600 locked; E = W - min(W / 2, R / 2).
    EXPECT_EQ(timer().todayWeightedSeconds(), 5520);
    EXPECT_EQ(timer().todayRecoverySeconds(), 1200);
    const double expected = 100.0 * (1.0 - (5520.0 - 600.0) / 14400.0);
    EXPECT_NEAR(c.currentSan(), expected, SanCoordinator::kPublishStep);
    EXPECT_EQ(c.currentState(), SanState::caution);
    EXPECT_EQ(c.todayImmersionSeconds(), 4800);
    EXPECT_EQ(c.todayIdleAwaySeconds(), 600);
    EXPECT_EQ(c.todayLockedSeconds(), 600);
    EXPECT_EQ(c.todayDisplaySleepSeconds(), 0);
    EXPECT_EQ(c.recoveryPotionsRemaining(), 2);
    EXPECT_EQ(c.continuousWorkMinutes(), 20);

    // One alert, at the tick of minute 60, answered in memory only.
    EXPECT_EQ(raised, QList<AlertEvent::Reason>{AlertEvent::Reason::continuousWork4h});
    ASSERT_EQ(history->loadAlerts().size(), 1);
    EXPECT_EQ(history->loadAlerts().first().timestamp, at("2025-03-07T09:00:00"));
    EXPECT_EQ(c.todayAlerts().first().response, AlertEvent::Response::usedPotion);

    // 100 minute readings plus one for the potion's jump (50 -> 70); [work] from minute 10 of
    // each stretch of presence: 51 in the first hour, 11 in the last 20 minutes.
    const QList<SanReading> readings = history->loadReadings();
    EXPECT_EQ(readings.size(), 101);
    EXPECT_EQ(c.todayReadings(), readings);
    const double alertTime = at("2025-03-07T09:00:00");
    const auto jump = std::find_if(readings.cbegin(), readings.cend(), [&](const SanReading& r) {
        return r.timestamp == alertTime && r.drainSources.isEmpty();
    });
    ASSERT_NE(jump, readings.cend());
    EXPECT_NEAR(jump->value, 70, 1e-9);
    const auto summary = DailyAggregator::summary(clock.now(), readings, history->loadAlerts());
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->workMinutes, 62);
    EXPECT_EQ(summary->triggeredAlerts, 1);

    // Usage: the monitored hour to Telegram, the last 20 minutes to the terminal, nothing idle.
    ASSERT_EQ(c.todayAppList().size(), 2);
    EXPECT_EQ(c.todayAppList()[0].bundleId, QStringLiteral("org.telegram.desktop"));
    EXPECT_EQ(c.todayAppList()[0].seconds, 3600);
    EXPECT_EQ(c.todayAppList()[1].seconds, 1200);
    EXPECT_FALSE(c.currentForegroundOnMonitorList());
    EXPECT_EQ(c.cachedMonitorMultiplier(), 1);
}

} // namespace
} // namespace velmora
