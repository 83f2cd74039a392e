#include "core/SanCoordinator.h"

#include "core/AppUsageStoring.h"
#include "core/AppUsageTracker.h"
#include "core/EnvironmentSwitch.h"
#include "core/FileHistoryStore.h"
#include "core/ImmersionTimer.h"
#include "core/SanHistoryStoring.h"
#include "core/ScreenStateObserver.h"
#include "core/SettingsStorage.h"
#include "core/UserDefaultsAppUsageStore.h"
#include "core/UserDefaultsSettingsStorage.h"
#include "platform/Clock.h"
#include "platform/DateHelpers.h"
#include "platform/KeyValueStore.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

const QString SanCoordinator::potionsKeyPrefix = QStringLiteral("vel.mora.potions.v1.");
const QString SanCoordinator::potionsLastKeyMarker = QStringLiteral("vel.mora.potions.v1.lastKey");

namespace {

constexpr double kSnoozeSeconds = 1800.0;
constexpr double kIdleThresholdSeconds = 60.0;
// The stored readings are read this long after start-up, once the tray icon has docked: two weeks
// of them take tens of milliseconds to decode, which would hold up the icon's first events. Any
// reader that comes earlier (the main window, the minute tick) reads them itself.
constexpr int kHistoryLoadDelayMs = 200;

int toInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

bool stringArrayContains(const QString& text, const QStringList& list)
{
    return list.contains(text, Qt::CaseSensitive);
}

SanCoordinator::SanCoordinator(Services services, QObject* parent)
    : QObject(parent)
    , m_clock(services.clock)
    , m_defaults(services.defaults)
    , m_idle(services.idle)
    , m_media(services.media)
    , m_appUsageTrackingEnabled(!switchedOffByEnvironment("SAN_APP_USAGE_TRACKER"))
    , m_history(services.history ? std::move(services.history) : FileHistoryStore::makeDefault(services.clock))
    , m_settingsStore(services.settingsStore ? std::move(services.settingsStore)
                                             : std::make_unique<UserDefaultsSettingsStorage>(services.defaults))
    , m_appUsageStore(services.appUsageStore ? std::move(services.appUsageStore)
                                             : std::make_shared<UserDefaultsAppUsageStore>(services.defaults))
    , m_screenObserver(std::make_unique<ScreenStateObserver>(services.screenEvents))
    , m_workTracker(kSnoozeSeconds)
    , m_tickTimer(this)
    , m_pollutionRefreshTimer(this)
{
    m_settings = m_settingsStore->load();

    // A saved value that is not a number would never compare as moved, so SAN could not be
    // published again; it restarts at 100 like a missing one.
    double saved = m_history->loadCurrentValue().value_or(100.0);
    if (std::isnan(saved))
        saved = 100.0;
    m_engine.emplace(SanWeights::standard(), QList<SanReading>{}, saved);
    m_currentSan = saved;
    m_currentState = sanStateFor(saved);

    const double now = m_clock.now();
    m_workTracker.restore(m_defaults, now, kWorkMinutesMaxGap);
    m_lastMinuteStepAt = now;

    QTimer::singleShot(kHistoryLoadDelayMs, this, [this] {
        if (ensureHistoryLoaded())
            Q_EMIT todayReadingsChanged();
    });
    m_todayAlerts = filterToday(m_history->loadAlerts());

    startTickTimer();

    if (m_appUsageTrackingEnabled) {
        m_appUsageTracker = std::make_unique<AppUsageTracker>(m_appUsageStore, services.frontmost, services.browser,
                                                              m_idle, m_media, m_clock, kRefreshIntervalSeconds,
                                                              kIdleThresholdSeconds);
        connect(m_appUsageTracker.get(), &AppUsageTracker::sampled, this, &SanCoordinator::handleAppSample);
        m_appUsageTracker->start();
        refreshAppUsage(now);
    }

    // Before the first recompute, which would otherwise find no potion day and load it itself.
    loadPotions(now);

    m_immersionTimer = std::make_unique<ImmersionTimer>(m_defaults, m_clock, m_idle, m_media, kIdleThresholdSeconds);
    ScreenStateObserver* observer = m_screenObserver.get();
    m_immersionTimer->setScreenLockedProbe([observer] { return observer->isScreenLocked(); });
    m_immersionTimer->setDisplaySleepingProbe([observer] { return observer->isDisplayAsleep(); });
    m_immersionTimer->setDrainMultiplierProbe([self = QPointer<SanCoordinator>(this)] {
        return self ? self->m_cachedMonitorMultiplier : 1.0;
    });
    connect(m_immersionTimer.get(), &ImmersionTimer::changed, this, &SanCoordinator::applyImmersion,
            Qt::QueuedConnection);
    applyImmersion();
    m_immersionTimer->start();

    if (m_appUsageTrackingEnabled) {
        m_pollutionRefreshTimer.setInterval(int(kRefreshIntervalSeconds * 1000));
        m_pollutionRefreshTimer.setTimerType(Qt::VeryCoarseTimer); // on whole seconds, with the other timers
        connect(&m_pollutionRefreshTimer, &QTimer::timeout, this,
                [this] { post([this] { refreshAppUsage(m_clock.now()); }); });
        m_pollutionRefreshTimer.start();
    }
}

// The trackers and the immersion timer stop their own timers as they go.
SanCoordinator::~SanCoordinator() = default;

std::pair<double, double> SanCoordinator::todayRange() const
{
    const double now = m_clock.now();
    return {DateHelpers::startOfDay(now), DateHelpers::startOfNextDay(now)};
}

double SanCoordinator::sanFor(double weightedSeconds, qint64 recoverySeconds)
{
    return SanEngine::sanForImmersion(weightedSeconds, recoverySeconds, kFullDrainSeconds / 3600.0, 0.5, 0.5);
}

void SanCoordinator::publishSettings(const SanSettings& settings)
{
    m_settings = settings;
    Q_EMIT settingsChanged();
}

void SanCoordinator::setDebugModeEnabled(bool enabled)
{
    m_debugModeEnabled = enabled;
    Q_EMIT debugModeEnabledChanged(enabled);
}

void SanCoordinator::updateSettings(const SanSettings& settings)
{
    publishSettings(settings);
    m_settingsStore->save(m_settings);
}

void SanCoordinator::setContinuousWorkMinutes(qint64 minutes)
{
    m_continuousWorkMinutes = toInt(minutes);
    Q_EMIT continuousWorkMinutesChanged(m_continuousWorkMinutes);
}

void SanCoordinator::setRecoveryPotionsRemaining(qint64 count)
{
    m_recoveryPotionsRemaining = toInt(count);
    Q_EMIT recoveryPotionsRemainingChanged(m_recoveryPotionsRemaining);
}

void SanCoordinator::setPendingAlertReason(PendingAlertReason reason)
{
    m_pendingAlertReason = reason;
    Q_EMIT pendingAlertReasonChanged();
}

bool SanCoordinator::ensureHistoryLoaded() const
{
    if (m_historyLoaded)
        return false;
    m_historyLoaded = true;
    // Only today's readings: the engine never reads its history here (it is kept in step by
    // value alone), so two weeks of readings are not held decoded for the life of the program.
    m_todayReadings = filterToday(m_history->loadReadingsSince(todayRange().first));
    return true;
}

QList<SanReading> SanCoordinator::todayReadings() const
{
    ensureHistoryLoaded();
    return m_todayReadings;
}

const SanEngine& SanCoordinator::engine() const
{
    ensureHistoryLoaded();
    return *m_engine;
}

void SanCoordinator::appendTodayReading(const SanReading& reading)
{
    // Not loaded yet: the coming load reads this reading back from the store.
    if (!m_historyLoaded)
        return;
    m_todayReadings.append(reading);
    Q_EMIT todayReadingsChanged();
}

qint64 SanCoordinator::todayImmersionSeconds() const
{
    return m_immersionTimer ? m_immersionTimer->todaySeconds() : 0;
}

qint64 SanCoordinator::todayLockedSeconds() const
{
    return m_immersionTimer ? m_immersionTimer->todayLockedSeconds() : 0;
}

qint64 SanCoordinator::todayIdleAwaySeconds() const
{
    return m_immersionTimer ? m_immersionTimer->todayIdleAwaySeconds() : 0;
}

qint64 SanCoordinator::todayDisplaySleepSeconds() const
{
    return m_immersionTimer ? m_immersionTimer->todayDisplaySleepSeconds() : 0;
}

void SanCoordinator::applyImmersion()
{
    const ImmersionTimer* timer = m_immersionTimer.get();
    if (!timer)
        return;

    const double now = m_clock.now();
    refreshPotionsIfNewDay(now);
    if (m_debugModeEnabled)
        return;

    const double san = sanFor(timer->todayWeightedSeconds(), timer->todayRecoverySeconds());
    if (std::isnan(san) || std::isnan(m_currentSan) || std::fabs(san - m_currentSan) < kPublishStep)
        return;

    const double old = m_currentSan;
    publishSan(san);
    // The value is stored by the minute tick and on quit, not at every step: after a kill the
    // counters, stored as often, give SAN again at the first second of the next run.
    if (std::fabs(san - old) >= kReadingStep) {
        const SanReading reading{now, san, {}, {}};
        m_history->appendReading(reading);
        appendTodayReading(reading);
    }
}

void SanCoordinator::publishSan(double san)
{
    m_currentSan = san;
    m_engine->setValue(san);
    Q_EMIT currentSanChanged(san);
    // The band is assigned only when it moves.
    const SanState band = sanStateFor(san);
    if (band != m_currentState) {
        m_currentState = band;
        Q_EMIT currentStateChanged(band);
    }
}

void SanCoordinator::handleAppSample(const QString& bundleId, const std::optional<QString>& host)
{
    if (!m_settings.monitorListEnabled) {
        m_cachedMonitorMultiplier = 1.0;
        m_currentForegroundOnMonitorList = false;
    } else {
        bool hit = !bundleId.isEmpty() && stringArrayContains(bundleId, m_settings.monitoredAppBundleIds);
        if (!hit)
            hit = host && !host->isEmpty() && m_settings.isMonitoredHost(*host);
        m_cachedMonitorMultiplier = hit && m_settings.monitorMultiplier > 1.0 ? m_settings.monitorMultiplier : 1.0;
        m_currentForegroundOnMonitorList = hit;
    }
    Q_EMIT currentForegroundOnMonitorListChanged(m_currentForegroundOnMonitorList);
}

void SanCoordinator::loadPotions(double date)
{
    const QString day = DateHelpers::dayKey(date);
    const QString key = potionsKeyPrefix + day;
    const KeyValueBatch batch(m_defaults);
    m_potionsDay = day;
    // A day that already has a count keeps it, also when the clock was set back to it: only a
    // day without one starts at 3. A count of another type is kept aside before it is replaced;
    // one outside 0..3 (a store edited by hand) is brought into that range.
    if (const std::optional<qint64> stored = m_defaults.integerOrKeepAside(key)) {
        setRecoveryPotionsRemaining(std::clamp<qint64>(*stored, 0, kPotionsPerDay));
    } else {
        setRecoveryPotionsRemaining(kPotionsPerDay);
        m_defaults.setInteger(key, kPotionsPerDay);
    }
    if (m_defaults.text(potionsLastKeyMarker) != day)
        m_defaults.setText(potionsLastKeyMarker, day);
}

void SanCoordinator::refreshPotionsIfNewDay(double date)
{
    if (m_potionsDay != DateHelpers::dayKey(date))
        loadPotions(date);
}

void SanCoordinator::lowerWeightedSeconds(double seconds)
{
    if (m_immersionTimer)
        m_immersionTimer->lowerWeightedSeconds(seconds, m_clock.now());
}

bool SanCoordinator::usePotion()
{
    const double now = m_clock.now();
    refreshPotionsIfNewDay(now);
    if (m_recoveryPotionsRemaining <= 0)
        return false;
    const KeyValueBatch batch(m_defaults);
    setRecoveryPotionsRemaining(m_recoveryPotionsRemaining - 1);
    lowerWeightedSeconds(kPotionSeconds);
    m_defaults.setInteger(potionsKeyPrefix + DateHelpers::dayKey(now), m_recoveryPotionsRemaining);
    return true;
}

void SanCoordinator::relieveImmersion(double sanAmount)
{
    if (!(sanAmount > 0.0) || !m_immersionTimer)
        return;
    m_immersionTimer->applyRecovery(sanAmount, m_clock.now());
}

std::optional<double> SanCoordinator::previousClosingSan()
{
    const double now = m_clock.now();
    const QString day = DateHelpers::dayKey(now);
    if (m_cachedPrevClosing && m_cachedPrevClosing->first == day)
        return m_cachedPrevClosing->second;

    const double start = DateHelpers::startOfDay(now);
    std::optional<double> result;
    double latest = 0.0;
    for (const SanReading& r : m_history->loadReadings()) {
        if (!(r.timestamp < start))
            continue;
        if (!result || r.timestamp > latest) { // equal times: the first stored wins
            latest = r.timestamp;
            result = r.value;
        }
    }
    m_cachedPrevClosing = std::pair{day, result};
    return result;
}

void SanCoordinator::completeOnboarding()
{
    SanSettings s = m_settings;
    s.hasCompletedOnboarding = true;
    updateSettings(s);
}

void SanCoordinator::connectPublishedChanges(QObject* context, const std::function<void()>& onChange) const
{
    const auto call = [onChange] { onChange(); };
    connect(this, &SanCoordinator::currentSanChanged, context, call);
    connect(this, &SanCoordinator::currentStateChanged, context, call);
    connect(this, &SanCoordinator::continuousWorkMinutesChanged, context, call);
    connect(this, &SanCoordinator::lastTickInputChanged, context, call);
    connect(this, &SanCoordinator::todayReadingsChanged, context, call);
    connect(this, &SanCoordinator::todayAlertsChanged, context, call);
    connect(this, &SanCoordinator::settingsChanged, context, call);
    connect(this, &SanCoordinator::debugModeEnabledChanged, context, call);
    connect(this, &SanCoordinator::pendingAlertReasonChanged, context, call);
    connect(this, &SanCoordinator::todayPollutionBucketsChanged, context, call);
    connect(this, &SanCoordinator::todayAppListChanged, context, call);
    connect(this, &SanCoordinator::recoveryPotionsRemainingChanged, context, call);
    connect(this, &SanCoordinator::currentForegroundOnMonitorListChanged, context, call);
}

} // namespace velmora
