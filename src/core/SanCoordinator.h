#pragma once

#include "core/AlertEvent.h"
#include "core/AppUsageEntry.h"
#include "core/AppUsageStoring.h"
#include "core/PollutionBucket.h"
#include "core/SanEngine.h"
#include "core/SanHistoryStoring.h"
#include "core/SanReading.h"
#include "core/SanSettings.h"
#include "core/SanState.h"
#include "core/SanTickInput.h"
#include "core/SettingsStorage.h"
#include "core/WorkSessionTracker.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

class AppUsageTracker;
class BrowserURLDetector;
class Clock;
class FrontmostAppSource;
class IdleDetector;
class ImmersionTimer;
class KeyValueStore;
class MediaActivityDetector;
class ScreenEventSource;
class ScreenStateObserver;

// The reason of the strong alert that is due and unanswered, or none.
using PendingAlertReason = std::optional<AlertEvent::Reason>;

// True when some element of `list` equals `text` exactly (case-sensitive).
bool stringArrayContains(const QString& text, const QStringList& list);

// The hub of the SAN core: owns SAN and everything that feeds it, publishes the state every
// window shows and offers the operations the windows call. Main thread only.
class SanCoordinator final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double currentSan READ currentSan NOTIFY currentSanChanged)
    Q_PROPERTY(velmora::SanState currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(int continuousWorkMinutes READ continuousWorkMinutes NOTIFY continuousWorkMinutesChanged)
    Q_PROPERTY(velmora::SanTickInput lastTickInput READ lastTickInput NOTIFY lastTickInputChanged)
    Q_PROPERTY(QList<velmora::SanReading> todayReadings READ todayReadings NOTIFY todayReadingsChanged)
    Q_PROPERTY(QList<velmora::AlertEvent> todayAlerts READ todayAlerts NOTIFY todayAlertsChanged)
    Q_PROPERTY(velmora::SanSettings settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(bool debugModeEnabled READ debugModeEnabled NOTIFY debugModeEnabledChanged)
    Q_PROPERTY(velmora::PendingAlertReason pendingAlertReason READ pendingAlertReason NOTIFY pendingAlertReasonChanged)
    Q_PROPERTY(QList<velmora::PollutionBucket> todayPollutionBuckets READ todayPollutionBuckets
                   NOTIFY todayPollutionBucketsChanged)
    Q_PROPERTY(QList<velmora::AppUsageEntry> todayAppList READ todayAppList NOTIFY todayAppListChanged)
    Q_PROPERTY(int recoveryPotionsRemaining READ recoveryPotionsRemaining NOTIFY recoveryPotionsRemainingChanged)
    Q_PROPERTY(bool currentForegroundOnMonitorList READ currentForegroundOnMonitorList
                   NOTIFY currentForegroundOnMonitorListChanged)

public:
    // What the coordinator needs of the machine. The references must outlive the coordinator;
    // `browser` may be null (no tab hosts). A store left empty is built from `defaults` (settings
    // and application usage) or in the program folder (history).
    struct Services
    {
        const Clock& clock;
        KeyValueStore& defaults;
        const IdleDetector& idle;
        const MediaActivityDetector& media;
        ScreenEventSource& screenEvents;
        FrontmostAppSource& frontmost;
        BrowserURLDetector* browser = nullptr;
        std::unique_ptr<SanHistoryStoring> history = nullptr;
        std::unique_ptr<SettingsStorage> settingsStore = nullptr;
        std::shared_ptr<AppUsageStoring> appUsageStore = nullptr;
    };

    static constexpr double kFullDrainSeconds = 14400.0; // four weighted hours take SAN to 0
    static constexpr double kPublishStep = 0.05;
    static constexpr double kReadingStep = 1.0;
    static constexpr double kPotionSeconds = 2880.0;
    static constexpr double kRecoveredSeconds = 1440.0;
    static constexpr double kSanPointSeconds = 144.0;
    static constexpr double kLowSanAlertThreshold = 30.0;
    static constexpr double kTickIntervalSeconds = 60.0;
    static constexpr double kRefreshIntervalSeconds = 5.0;
    static constexpr double kWorkMinutesMaxGap = 90.0;
    static constexpr int kPotionsPerDay = 3;
    static const QString potionsKeyPrefix;
    static const QString potionsLastKeyMarker;

    // Loads the settings, restores the last SAN and the work tracker, starts the tick timer, the
    // application-usage tracker and the immersion timer.
    explicit SanCoordinator(Services services, QObject* parent = nullptr);
    ~SanCoordinator() override;

    // SAN = 100 x (1 - min(E / 14400, 1)), E = W - min(W / 2, R / 2); negatives count as 0.
    static double sanFor(double weightedSeconds, qint64 recoverySeconds);

    // Published state.
    double currentSan() const { return m_currentSan; }
    SanState currentState() const { return m_currentState; }
    int continuousWorkMinutes() const { return m_continuousWorkMinutes; }
    SanTickInput lastTickInput() const { return m_lastTickInput; }
    QList<SanReading> todayReadings() const;
    QList<AlertEvent> todayAlerts() const { return m_todayAlerts; }
    SanSettings settings() const { return m_settings; }
    // While on, SAN is not recomputed from the day's counters; nothing in the running program
    // switches it on (tests do, through the test door).
    bool debugModeEnabled() const { return m_debugModeEnabled; }
    PendingAlertReason pendingAlertReason() const { return m_pendingAlertReason; }
    QList<PollutionBucket> todayPollutionBuckets() const { return m_todayPollutionBuckets; }
    QList<AppUsageEntry> todayAppList() const { return m_todayAppList; }
    int recoveryPotionsRemaining() const { return m_recoveryPotionsRemaining; }
    bool currentForegroundOnMonitorList() const { return m_currentForegroundOnMonitorList; }

    // Today's counters, read from the immersion timer; they notify nobody.
    qint64 todayImmersionSeconds() const;
    qint64 todayLockedSeconds() const;
    qint64 todayIdleAwaySeconds() const;
    qint64 todayDisplaySleepSeconds() const;
    double cachedMonitorMultiplier() const { return m_cachedMonitorMultiplier; }
    bool appUsageTrackingEnabled() const { return m_appUsageTrackingEnabled; }

    // What the coordinator owns.
    SettingsStorage& settingsStore() const { return *m_settingsStore; }
    SanHistoryStoring& history() const { return *m_history; }
    AppUsageStoring& appUsageStore() const { return *m_appUsageStore; }
    const SanEngine& engine() const;
    const WorkSessionTracker& workTracker() const { return m_workTracker; }
    const ScreenStateObserver& screenObserver() const { return *m_screenObserver; }
    ImmersionTimer* immersionTimer() const { return m_immersionTimer.get(); }
    AppUsageTracker* appUsageTracker() const { return m_appUsageTracker.get(); }

    // Recomputes SAN from the immersion timer's counters and publishes it when it moved by
    // 0.05 or more (a reading too when by 1 or more). The history store gets the value at the
    // next minute tick or flush().
    void applyImmersion();
    // A 5 s sample: sets the drain multiplier from the monitored list.
    void handleAppSample(const QString& bundleId, const std::optional<QString>& host);
    // A finished ritual: 144 weighted seconds off per SAN point earned.
    void relieveImmersion(double sanAmount);
    // One potion, when any is left today: 2880 weighted seconds off.
    bool usePotion();
    // The last reading before today, remembered for the rest of the day.
    std::optional<double> previousClosingSan();
    // Publishes the record as `settings` and saves it at once: what every settings control does.
    void updateSettings(const SanSettings& settings);
    void completeOnboarding();
    void loadPotions(double date);
    void refreshPotionsIfNewDay(double date);

    // The elements whose timestamp lies on the current local day, in their order.
    template<typename T>
    QList<T> filterToday(const QList<T>& list) const;

    // The 60 s step and its parts.
    void startTickTimer();
    void tick();
    // Publishes the work tracker's minutes with the rest of the minute's input and books it.
    void processTick(bool locked, bool displayAsleep, bool isSitting, int hour, double idle);
    void respondToAlert(AlertEvent::Response response);
    void refreshAppUsage(double date);
    // Writes the last SAN, the last active time and the work tracker now, as the minute tick
    // would; today's counters are written at every change already. Called when the program quits.
    void flush();
    // The last save of a program that ends without unwinding (its display went away), possibly
    // from inside a write of its own: what flush() writes and every whole batch the store holds
    // back land, while a batch still open below this call lands in no part, not even if the
    // program ran on.
    void saveBeforeSuddenEnd();

    // Calls `onChange` (in `context`) after any published value has been assigned; views that
    // show several of them redraw through this one hook.
    void connectPublishedChanges(QObject* context, const std::function<void()>& onChange) const;

Q_SIGNALS:
    void currentSanChanged(double san);
    void currentStateChanged(velmora::SanState state);
    void continuousWorkMinutesChanged(int minutes);
    void lastTickInputChanged();
    void todayReadingsChanged();
    void todayAlertsChanged();
    void settingsChanged();
    void debugModeEnabledChanged(bool enabled);
    void pendingAlertReasonChanged();
    void todayPollutionBucketsChanged();
    void todayAppListChanged();
    void recoveryPotionsRemainingChanged(int remaining);
    void currentForegroundOnMonitorListChanged(bool onList);

private:
    // Nothing in the running program sets SAN, the minutes or an alert by hand: tests and
    // benchmarks do, through this one door (core/SanCoordinatorTestAccess.h).
    friend class SanCoordinatorTestAccess;
    void debugTick(std::optional<qint64> minutes, bool advance, bool locked, double idle, std::optional<int> hour);
    void debugSetSan(double value);
    void debugTriggerAlert(AlertEvent::Reason reason);
    void debugRaiseWorkMinutes(qint64 count);
    void resetSan();
    void setTodayImmersionSeconds(qint64 seconds);
    void setDebugModeEnabled(bool enabled);

    // Published assignments notify at every assignment, changed or not.
    // Assigns `settings` (notifying) without saving it.
    void publishSettings(const SanSettings& settings);
    // Assigns currentSan (notifying) and, when it moves, the band; the engine follows it.
    void publishSan(double san);
    void setContinuousWorkMinutes(qint64 minutes);
    void setRecoveryPotionsRemaining(qint64 count);
    void setPendingAlertReason(PendingAlertReason reason);
    void appendTodayReading(const SanReading& reading);
    // Loads the stored readings once; answers whether this call loaded them.
    bool ensureHistoryLoaded() const;
    void raiseAlert(AlertEvent::Reason reason, double now);
    void lowerWeightedSeconds(double seconds);
    // Runs `work` on the next turn of the main thread while the coordinator exists.
    template<typename F>
    void post(F work);
    // [start, end) of the current local day.
    std::pair<double, double> todayRange() const;

    const Clock& m_clock;
    KeyValueStore& m_defaults;
    const IdleDetector& m_idle;
    const MediaActivityDetector& m_media;
    const bool m_appUsageTrackingEnabled;

    std::unique_ptr<SanHistoryStoring> m_history;
    std::unique_ptr<SettingsStorage> m_settingsStore;
    std::shared_ptr<AppUsageStoring> m_appUsageStore;
    std::unique_ptr<ScreenStateObserver> m_screenObserver;

    double m_currentSan = 100.0;
    SanState m_currentState = SanState::stable;
    int m_continuousWorkMinutes = 0;
    SanTickInput m_lastTickInput;
    // Read on the first turn of the event loop (after the tray icon is up), or earlier by the
    // first reader: two weeks of readings take a while to decode.
    mutable QList<SanReading> m_todayReadings;
    mutable bool m_historyLoaded = false;
    QList<AlertEvent> m_todayAlerts;
    SanSettings m_settings;
    bool m_debugModeEnabled = false;
    PendingAlertReason m_pendingAlertReason;
    mutable std::optional<SanEngine> m_engine; // kept in step by value; holds no stored readings
    WorkSessionTracker m_workTracker;
    QList<PollutionBucket> m_todayPollutionBuckets;
    QList<AppUsageEntry> m_todayAppList;
    // The day and the usage store's revision the lists were last built from.
    std::optional<std::pair<QString, quint64>> m_appUsageSeen;
    int m_recoveryPotionsRemaining = kPotionsPerDay;
    bool m_currentForegroundOnMonitorList = false;
    double m_cachedMonitorMultiplier = 1.0;
    // When the continuous-work minutes were last stepped; a longer gap (a sleep) restarts them.
    double m_lastMinuteStepAt = 0.0;
    std::optional<std::pair<QString, std::optional<double>>> m_cachedPrevClosing;
    // The day the potion count belongs to; this coordinator alone writes its marker.
    QString m_potionsDay;

    QTimer m_tickTimer;
    QTimer m_pollutionRefreshTimer;
    std::unique_ptr<AppUsageTracker> m_appUsageTracker;
    std::unique_ptr<ImmersionTimer> m_immersionTimer;
};

template<typename F>
void SanCoordinator::post(F work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

template<typename T>
QList<T> SanCoordinator::filterToday(const QList<T>& list) const
{
    const auto [start, end] = todayRange();
    QList<T> out;
    for (const T& e : list)
        if (e.timestamp >= start && e.timestamp < end) // false for a NaN timestamp
            out.append(e);
    return out;
}

} // namespace velmora
