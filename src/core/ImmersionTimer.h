#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace velmora {

class Clock;
class IdleDetector;
class KeyValueStore;
class MediaActivityDetector;

// The "[SAN-IDLE]" diagnostic line.
Q_DECLARE_LOGGING_CATEGORY(lcSanIdle)

// The per-second accountant of the user's day: books each second as active or recovery, weighs
// active seconds by the drain multiplier and the hour, books gaps as time away, starts new
// counters on a new day and keeps the six per-day counters in the key-value store.
class ImmersionTimer final : public QObject
{
    Q_OBJECT
public:
    using BoolProbe = std::function<bool()>;
    using NumberProbe = std::function<double()>;

    // Loads the counters of the current day and the last tick time; schedules nothing yet.
    ImmersionTimer(KeyValueStore& store, const Clock& clock, const IdleDetector& idle,
                   const MediaActivityDetector& media, double idleThresholdSeconds,
                   QObject* parent = nullptr);
    ~ImmersionTimer() override;

    // Probes; each defaults to false, false and 1.0.
    void setScreenLockedProbe(BoolProbe probe);
    void setDisplaySleepingProbe(BoolProbe probe);
    void setDrainMultiplierProbe(NumberProbe probe);

    // (Re)loads today, announces once and ticks every second with the clock's time.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // One second of accounting at `now` (seconds since 1970).
    void tick(double now);
    // The day-change and gap step; true when a new day began (that check counts nothing).
    bool rollOverOrBridgeGap(double now);
    void persist(double date);
    // Writes the day marker for `date` and loads that day's counters; announces nothing.
    void loadToday(double date);

    // Lowers the weighted seconds by max(sanPoints, 0) x 144, persists and announces.
    void applyRecovery(double sanPoints, double now);
    // Lowers the weighted seconds by `seconds` (not below 0), persists and announces. A negative
    // or non-finite amount lowers nothing.
    void lowerWeightedSeconds(double seconds, double now);

    void resetToday(double date);
    void setTodaySeconds(qint64 seconds, double now);
    static QString formatHMS(qint64 seconds);

    // Seconds of [from, to) that fall between 23:00 and 06:59 local time.
    static double nightSeconds(double from, double to);

    double idleThresholdSeconds() const { return m_idleThresholdSeconds; }
    qint64 todaySeconds() const { return m_todaySeconds; }
    qint64 todayRecoverySeconds() const { return m_todayRecoverySeconds; }
    double todayWeightedSeconds() const { return m_todayWeightedSeconds; }
    qint64 todayLockedSeconds() const { return m_todayLockedSeconds; }
    qint64 todayIdleAwaySeconds() const { return m_todayIdleAwaySeconds; }
    qint64 todayDisplaySleepSeconds() const { return m_todayDisplaySleepSeconds; }
    // Sets the weighted seconds directly; negatives become 0 and a non-finite value is refused.
    void setTodayWeightedSeconds(double seconds);

    std::optional<double> lastTickTime() const { return m_lastTickTime; }
    bool idleDiagEnabled() const { return m_idleDiagEnabled; }
    bool persistenceEnabled() const { return m_persistenceEnabled; }

    static const QString activeKeyPrefix;
    static const QString recoveryKeyPrefix;
    static const QString weightedKeyPrefix;
    static const QString lockedKeyPrefix;
    static const QString idleAwayKeyPrefix;
    static const QString dispSleepKeyPrefix;
    static const QString dayMarkerKey;
    static const QString lastTickTimeKey;

Q_SIGNALS:
    // After every change of the counters.
    void changed();

private:
    enum class Branch { Locked, DisplaySleep, IdleAway, ActiveMediaHeld, Active };

    // The same steps for the already formatted day key of `now`. The once-a-second tick trusts
    // the day marker it last wrote; every other caller reads the stored one.
    bool rollOverOrBridgeGap(double now, const QString& day, bool readStoredMarker = true);
    void persistDay(const QString& day);
    void loadDay(const QString& day);
    void storeLastTickTime(double now);
    void writeDiagnostic(double now, Branch branch, double idle, bool locked, bool asleep, bool media);

    KeyValueStore& m_store;
    const Clock& m_clock;
    const IdleDetector& m_idle;
    const MediaActivityDetector& m_media;
    const double m_idleThresholdSeconds;

    qint64 m_todaySeconds = 0;
    qint64 m_todayRecoverySeconds = 0;
    double m_todayWeightedSeconds = 0.0;
    qint64 m_todayLockedSeconds = 0;
    qint64 m_todayIdleAwaySeconds = 0;
    qint64 m_todayDisplaySleepSeconds = 0;

    BoolProbe m_isScreenLocked;
    BoolProbe m_isDisplaySleeping;
    NumberProbe m_currentDrainMultiplier;

    std::optional<double> m_lastTickTime;
    struct Counters
    {
        qint64 active = 0;
        qint64 recovery = 0;
        double weighted = 0.0;
        qint64 locked = 0;
        qint64 idleAway = 0;
        qint64 displaySleep = 0;
    };
    QString m_persistedDay;            // the day whose counters were last written
    std::optional<QString> m_dayMarker; // what the day marker holds, as last read or written
    std::optional<Counters> m_written; // what was last written under that day's keys
    std::optional<double> m_lastDiagLogAt;
    const bool m_idleDiagEnabled;
    const bool m_persistenceEnabled;
    QTimer m_timer;
};

} // namespace velmora
