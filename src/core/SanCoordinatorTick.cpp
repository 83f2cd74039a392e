// The minute tick, readings, alerts and their answers, the 5 s refresh of today's applications
// and the operations only tests and benchmarks call (through SanCoordinatorTestAccess).
#include "core/SanCoordinator.h"

#include "core/AppUsageStoring.h"
#include "core/ImmersionTimer.h"
#include "core/PollutionAggregator.h"
#include "core/SanHistoryStoring.h"
#include "core/ScreenStateObserver.h"
#include "core/SettingsStorage.h"
#include "platform/Clock.h"
#include "platform/DateHelpers.h"
#include "platform/IdleDetector.h"
#include "platform/KeyValueStore.h"
#include "platform/MediaActivityDetector.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr double kPresenceIdleSeconds = 60.0;
constexpr int kBucketLimit = 8;

} // namespace

void SanCoordinator::startTickTimer()
{
    m_tickTimer.stop();
    m_tickTimer.disconnect(this);
    m_tickTimer.setInterval(int(kTickIntervalSeconds * 1000));
    m_tickTimer.setTimerType(Qt::VeryCoarseTimer); // on whole seconds, with the other timers
    connect(&m_tickTimer, &QTimer::timeout, this, [this] { post([this] { tick(); }); });
    m_tickTimer.start();
}

void SanCoordinator::tick()
{
    ensureHistoryLoaded();
    const double now = m_clock.now();
    const KeyValueBatch batch(m_defaults);
    if (m_immersionTimer) {
        m_immersionTimer->rollOverOrBridgeGap(now);
        // A new day or a booked gap has just changed the counters: SAN must follow before this
        // minute's reading is stored and the alert rules look at it, not on the next turn.
        applyImmersion();
    }

    double idle = m_idle.secondsSinceLastInput();
    const bool locked = m_screenObserver->isScreenLocked();
    const bool displayAsleep = m_screenObserver->isDisplayAsleep();
    const int hour = DateHelpers::localHour(now);
    if (idle >= kPresenceIdleSeconds && m_media.isMediaPlaying())
        idle = 0.0; // a playing medium counts as presence

    // A machine that slept without locking shows fresh input once the user is back; the minutes
    // before the sleep must not run on, just as they do not across a restart after 90 s.
    if (now - m_lastMinuteStepAt > kWorkMinutesMaxGap)
        m_workTracker.setContinuousWorkMinutes(0);
    m_lastMinuteStepAt = now;
    m_workTracker.tick(locked, idle);

    processTick(locked, displayAsleep, !locked && idle < kPresenceIdleSeconds, hour, idle);
}

void SanCoordinator::processTick(bool locked, bool displayAsleep, bool isSitting, int hour, double idle)
{
    const KeyValueBatch batch(m_defaults);
    setContinuousWorkMinutes(m_workTracker.continuousWorkMinutes());
    const int minutes = m_continuousWorkMinutes;
    m_lastTickInput = SanTickInput{minutes, idle, locked, displayAsleep, isSitting, hour};
    Q_EMIT lastTickInputChanged();

    const double now = m_clock.now();
    SanReading reading{now, m_currentSan, {}, {}};
    if (minutes >= 10)
        reading.drainSources.append(DrainSource::work);

    m_history->appendReading(reading);
    m_history->saveCurrentValue(m_currentSan);
    m_history->saveLastActiveDate(now);
    m_todayReadings = filterToday(m_history->loadReadingsSince(todayRange().first));
    Q_EMIT todayReadingsChanged();

    refreshAppUsage(now);
    m_workTracker.persist(m_defaults, now);

    const double alertNow = m_clock.now();
    const std::optional<AlertEvent::Reason> reason = m_workTracker.evaluateAlert(
        m_settings.hardAlertThresholdHours, alertNow, m_currentSan, kLowSanAlertThreshold);
    // A due alert while another is pending only pushes the next allowed time on.
    if (reason && !m_pendingAlertReason)
        raiseAlert(*reason, alertNow);
}

void SanCoordinator::flush()
{
    const double now = m_clock.now();
    const KeyValueBatch batch(m_defaults);
    m_history->saveCurrentValue(m_currentSan);
    m_history->saveLastActiveDate(now);
    m_workTracker.persist(m_defaults, now);
}

void SanCoordinator::saveBeforeSuddenEnd()
{
    // The store's flush first: a batch open below this call is dropped there, so flush() lands
    // in a batch of its own instead of in the dropped one. The second ends the store's writing.
    m_defaults.flush();
    flush();
    m_defaults.flush();
}

void SanCoordinator::raiseAlert(AlertEvent::Reason reason, double now)
{
    setPendingAlertReason(reason);
    const AlertEvent alert{now, reason, std::nullopt};
    m_history->appendAlert(alert);
    m_todayAlerts.append(alert);
    Q_EMIT todayAlertsChanged();
}

void SanCoordinator::respondToAlert(AlertEvent::Response response)
{
    if (!m_pendingAlertReason)
        return;
    m_workTracker.record(response, m_clock.now());
    // The answer lives in memory only; the stored alert keeps no response.
    if (!m_todayAlerts.isEmpty() && m_todayAlerts.last().reason == *m_pendingAlertReason) {
        m_todayAlerts.last().response = response;
        Q_EMIT todayAlertsChanged();
    }
    setPendingAlertReason(std::nullopt);

    switch (response) {
    case AlertEvent::Response::snoozed:
    case AlertEvent::Response::ignored:
        break;
    case AlertEvent::Response::usedPotion:
        m_engine->resetSession();
        usePotion();
        break;
    case AlertEvent::Response::recovered:
        m_engine->resetSession();
        lowerWeightedSeconds(kRecoveredSeconds);
        break;
    }
}

void SanCoordinator::refreshAppUsage(double date)
{
    QList<PollutionBucket> buckets;
    QList<AppUsageEntry> list;
    if (m_appUsageTrackingEnabled) {
        // The day's record is read again only when the day or the store moved on: at rest
        // nothing is booked, and nothing needs decoding.
        const std::pair<QString, quint64> seen{DateHelpers::dayKey(date), m_appUsageStore->revision()};
        if (m_appUsageSeen == seen)
            return;
        m_appUsageSeen = seen;
        const DailyAppUsage day = m_appUsageStore->usage(date);
        buckets = PollutionAggregator::buckets(day, kBucketLimit);
        for (const AppUsageEntry& entry : day.entries)
            if (entry.seconds >= 1.0)
                list.append(entry);
        std::stable_sort(list.begin(), list.end(),
                         [](const AppUsageEntry& a, const AppUsageEntry& b) { return a.seconds > b.seconds; });
    }
    // Readers hear of a list only when it changed.
    if (buckets != m_todayPollutionBuckets) {
        m_todayPollutionBuckets = buckets;
        Q_EMIT todayPollutionBucketsChanged();
    }
    if (list != m_todayAppList) {
        m_todayAppList = list;
        Q_EMIT todayAppListChanged();
    }
}

void SanCoordinator::debugTick(std::optional<qint64> minutes, bool advance, bool locked, double idle,
                               std::optional<int> hour)
{
    if (advance)
        m_workTracker.tick(locked, idle);
    else if (minutes && m_workTracker.continuousWorkMinutes() < *minutes)
        m_workTracker.setContinuousWorkMinutes(*minutes);
    const int h = hour.value_or(DateHelpers::localHour(m_clock.now()));
    processTick(locked, false, !locked && idle < kPresenceIdleSeconds, h, idle);
}

void SanCoordinator::debugSetSan(double value)
{
    const double v = SanEngine::clamp(value);
    publishSan(v);
    const SanReading reading{m_clock.now(), v, {}, {}};
    m_history->appendReading(reading);
    appendTodayReading(reading);
    m_history->saveCurrentValue(v);
}

void SanCoordinator::debugTriggerAlert(AlertEvent::Reason reason)
{
    if (!m_pendingAlertReason)
        raiseAlert(reason, m_clock.now());
}

void SanCoordinator::debugRaiseWorkMinutes(qint64 count)
{
    for (qint64 i = 0; i < count && m_workTracker.continuousWorkMinutes() < count; ++i)
        m_workTracker.setContinuousWorkMinutes(m_workTracker.continuousWorkMinutes() + 1);
    setContinuousWorkMinutes(m_workTracker.continuousWorkMinutes());
}

void SanCoordinator::resetSan()
{
    publishSan(100.0);
    setContinuousWorkMinutes(0);
    setPendingAlertReason(std::nullopt);
    const SanReading reading{m_clock.now(), 100.0, {}, {}};
    m_history->appendReading(reading);
    appendTodayReading(reading);
    m_history->saveCurrentValue(100.0);
}

void SanCoordinator::setTodayImmersionSeconds(qint64 seconds)
{
    if (!m_immersionTimer)
        return;
    m_immersionTimer->setTodaySeconds(seconds, m_clock.now());
    applyImmersion();
}

} // namespace velmora
