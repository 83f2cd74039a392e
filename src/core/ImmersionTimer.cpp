#include "core/ImmersionTimer.h"

#include "core/DaySeconds.h"
#include "core/EnvironmentSwitch.h"
#include "core/NumberText.h"
#include "core/SanMath.h"
#include "core/SanSettings.h"

#include "platform/Clock.h"
#include "platform/DateHelpers.h"
#include "platform/IdleDetector.h"
#include "platform/KeyValueStore.h"
#include "platform/MediaActivityDetector.h"

#include <QDateTime>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

Q_LOGGING_CATEGORY(lcSanIdle, "velmora.san.idle")

const QString ImmersionTimer::activeKeyPrefix = QStringLiteral("vel.mora.immersion.v2.");
const QString ImmersionTimer::recoveryKeyPrefix = QStringLiteral("vel.mora.recovery.v2.");
const QString ImmersionTimer::weightedKeyPrefix = QStringLiteral("vel.mora.weighted.v2.");
const QString ImmersionTimer::lockedKeyPrefix = QStringLiteral("vel.mora.locked.v2.");
const QString ImmersionTimer::idleAwayKeyPrefix = QStringLiteral("vel.mora.idleAway.v2.");
const QString ImmersionTimer::dispSleepKeyPrefix = QStringLiteral("vel.mora.dispSleep.v2.");
const QString ImmersionTimer::dayMarkerKey = QStringLiteral("vel.mora.immersion.v2.lastKey");
const QString ImmersionTimer::lastTickTimeKey = QStringLiteral("vel.mora.immersion.v2.lastTickAt");

namespace {

constexpr double kSecondsPerSanPoint = 144.0; // 1/100 of four weighted hours
constexpr double kGapThresholdSeconds = 5.0;
constexpr double kNightFactor = 2.0;
// The most one second of the day can weigh: the highest monitored multiplier, at night.
constexpr double kMaxSecondWeight = SanSettings::kMonitorMultiplierMax * kNightFactor;

// A gap measured by a clock gone wrong can be of any size, so additions saturate instead of
// overflowing.
qint64 addSaturating(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (qAddOverflow(a, b, &out))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

constexpr qint64 kWholeLimit = 9'000'000'000'000'000'000;

// Whole seconds of a duration, rounded halves away from zero, never negative.
qint64 roundedSeconds(double seconds)
{
    return SanMath::roundClamped(seconds, 0, kWholeLimit, 0);
}

// The integer part of a value for the log; an infinite one shows as 0.
qint64 truncatedForLog(double v)
{
    return std::isfinite(v) ? SanMath::truncClamped(v, -kWholeLimit, kWholeLimit, 0) : 0;
}

QString yesNo(bool v) { return v ? QStringLiteral("Y") : QStringLiteral("N"); }

} // namespace

ImmersionTimer::ImmersionTimer(KeyValueStore& store, const Clock& clock, const IdleDetector& idle,
                               const MediaActivityDetector& media, double idleThresholdSeconds,
                               QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_idle(idle)
    , m_media(media)
    , m_idleThresholdSeconds(idleThresholdSeconds)
    , m_isScreenLocked([] { return false; })
    , m_isDisplaySleeping([] { return false; })
    , m_currentDrainMultiplier([] { return 1.0; })
    , m_idleDiagEnabled(!switchedOffByEnvironment("SAN_IDLE_DIAG"))
    , m_persistenceEnabled(!switchedOffByEnvironment("SAN_IMMERSION_PERSIST"))
    , m_timer(this)
{
    m_timer.setInterval(1000);
    // Whole-second ticks share their wake-up with the program's other once-a-second timers.
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_clock.now()); });

    loadToday(m_clock.now());
    if (const auto stored = m_store.number(lastTickTimeKey); stored && std::isfinite(*stored))
        m_lastTickTime = *stored;
}

ImmersionTimer::~ImmersionTimer() = default;

void ImmersionTimer::setScreenLockedProbe(BoolProbe probe)
{
    m_isScreenLocked = probe ? std::move(probe) : BoolProbe([] { return false; });
}

void ImmersionTimer::setDisplaySleepingProbe(BoolProbe probe)
{
    m_isDisplaySleeping = probe ? std::move(probe) : BoolProbe([] { return false; });
}

void ImmersionTimer::setDrainMultiplierProbe(NumberProbe probe)
{
    m_currentDrainMultiplier = probe ? std::move(probe) : NumberProbe([] { return 1.0; });
}

void ImmersionTimer::start()
{
    m_timer.stop();
    loadToday(m_clock.now());
    Q_EMIT changed();
    m_timer.start();
}

void ImmersionTimer::stop()
{
    m_timer.stop();
}

void ImmersionTimer::tick(double now)
{
    // One day key serves the day check and the writes of this second.
    const QString day = DateHelpers::dayKey(now);
    // The marker, the tick time and the counters of one second land in one transaction. Once
    // the day's counters are on disk, the store may gather a minute of seconds into one write.
    KeyValueBatch batch(m_store, day == m_persistedDay ? KeyValueBatch::Kind::Deferrable : KeyValueBatch::Kind::Now);
    if (rollOverOrBridgeGap(now, day, false))
        return;

    const double idle = m_idle.secondsSinceLastInput();
    const bool locked = m_isScreenLocked();
    const bool asleep = m_isDisplaySleeping();

    bool media = false;
    Branch branch = Branch::Active;
    if (idle >= m_idleThresholdSeconds) {
        media = m_media.isMediaPlaying();
        if (locked)
            branch = Branch::Locked;
        else if (asleep)
            branch = Branch::DisplaySleep;
        else if (media)
            branch = Branch::ActiveMediaHeld;
        else
            branch = Branch::IdleAway;
    } else if (locked) {
        branch = Branch::Locked;
    } else if (asleep) {
        branch = Branch::DisplaySleep;
    }

    switch (branch) {
    case Branch::Locked:
        m_todayLockedSeconds = addSaturating(m_todayLockedSeconds, 1);
        m_todayRecoverySeconds = addSaturating(m_todayRecoverySeconds, 1);
        break;
    case Branch::DisplaySleep:
        m_todayDisplaySleepSeconds = addSaturating(m_todayDisplaySleepSeconds, 1);
        m_todayRecoverySeconds = addSaturating(m_todayRecoverySeconds, 1);
        break;
    case Branch::IdleAway:
        m_todayIdleAwaySeconds = addSaturating(m_todayIdleAwaySeconds, 1);
        m_todayRecoverySeconds = addSaturating(m_todayRecoverySeconds, 1);
        break;
    case Branch::ActiveMediaHeld:
    case Branch::Active: {
        m_todaySeconds = addSaturating(m_todaySeconds, 1);
        // An infinite multiplier would make W infinite for the rest of the day; like a value
        // below 1 or NaN it counts as 1.
        const double probed = m_currentDrainMultiplier();
        const double multiplier = (std::isfinite(probed) && probed >= 1.0) ? probed : 1.0;
        const int hour = DateHelpers::localHour(now);
        const double nightFactor = (hour >= 23 || hour < 7) ? kNightFactor : 1.0;
        const double next = m_todayWeightedSeconds + multiplier * nightFactor;
        if (std::isfinite(next))
            m_todayWeightedSeconds = next;
        break;
    }
    }

    writeDiagnostic(now, branch, idle, locked, asleep, media);
    persistDay(day);
    Q_EMIT changed();
}

bool ImmersionTimer::rollOverOrBridgeGap(double now)
{
    return rollOverOrBridgeGap(now, DateHelpers::dayKey(now));
}

bool ImmersionTimer::rollOverOrBridgeGap(double now, const QString& day, bool readStoredMarker)
{
    // The tick time moves every second; a new day's counters land at once (persistDay).
    KeyValueBatch batch(m_store, KeyValueBatch::Kind::Deferrable);
    if (readStoredMarker || !m_dayMarker)
        m_dayMarker = m_store.text(dayMarkerKey);
    const std::optional<QString> marker = m_dayMarker;

    if (!marker || *marker != day) {
        // A real new day has no stored counters, so this loads zeros. A clock set back across
        // midnight (or a new time zone) lands on a day that already has totals: load them
        // rather than overwrite them with zeros.
        loadDay(day);
        storeLastTickTime(now);
        persistDay(day);
        Q_EMIT changed();
        return true;
    }

    bool booked = false;
    if (m_lastTickTime) {
        const double base = std::max(*m_lastTickTime, DateHelpers::startOfDay(now));
        const double gap = now - base;
        if (gap > kGapThresholdSeconds) {
            const double night = nightSeconds(base, now);
            const qint64 dayPart = roundedSeconds(std::max(gap - night, 0.0));
            const qint64 nightPart = roundedSeconds(night);
            m_todayIdleAwaySeconds = addSaturating(m_todayIdleAwaySeconds, addSaturating(dayPart, nightPart));
            m_todayRecoverySeconds = addSaturating(m_todayRecoverySeconds, dayPart);
            m_todayWeightedSeconds =
                std::max(0.0, m_todayWeightedSeconds - static_cast<double>(nightPart) * 2.0 / 3.0);
            booked = true;
        }
    }

    storeLastTickTime(now);
    if (booked) {
        persistDay(day);
        Q_EMIT changed();
    }
    return false;
}

void ImmersionTimer::persist(double date)
{
    persistDay(DateHelpers::dayKey(date));
}

void ImmersionTimer::persistDay(const QString& day)
{
    if (!m_persistenceEnabled)
        return;
    const bool known = day == m_persistedDay && m_written;
    KeyValueBatch batch(m_store, known ? KeyValueBatch::Kind::Deferrable : KeyValueBatch::Kind::Now);
    // Once the day's counters are on disk, only those that moved are written again (at rest,
    // two of the six).
    const Counters now{m_todaySeconds,     m_todayRecoverySeconds, m_todayWeightedSeconds,
                       m_todayLockedSeconds, m_todayIdleAwaySeconds, m_todayDisplaySleepSeconds};
    const Counters before = known ? *m_written : Counters{};
    if (!known || now.active != before.active)
        m_store.setInteger(activeKeyPrefix + day, now.active);
    if (!known || now.recovery != before.recovery)
        m_store.setInteger(recoveryKeyPrefix + day, now.recovery);
    if (!known || now.weighted != before.weighted)
        m_store.setNumber(weightedKeyPrefix + day, now.weighted);
    if (!known || now.locked != before.locked)
        m_store.setInteger(lockedKeyPrefix + day, now.locked);
    if (!known || now.idleAway != before.idleAway)
        m_store.setInteger(idleAwayKeyPrefix + day, now.idleAway);
    if (!known || now.displaySleep != before.displaySleep)
        m_store.setInteger(dispSleepKeyPrefix + day, now.displaySleep);
    m_persistedDay = day;
    m_written = now;
}

void ImmersionTimer::loadToday(double date)
{
    loadDay(DateHelpers::dayKey(date));
}

void ImmersionTimer::loadDay(const QString& day)
{
    // What the store holds for the day is read afresh: the next persist writes every counter.
    m_written.reset();
    KeyValueBatch batch(m_store);
    // The marker is written even when the counters are not persisted.
    m_store.setText(dayMarkerKey, day);
    m_dayMarker = day;
    // A counter stored with another type reads as 0 and would be written over by the next
    // second: it is kept aside first, and the counters in hand replace it at once.
    // A count beyond what the day can hold (a store edited by hand) is brought into range.
    bool keptAside = false;
    const auto seconds = [&](const QString& prefix) {
        return DaySeconds::clamped(m_store.integerOrKeepAside(prefix + day, &keptAside).value_or(0));
    };
    m_todaySeconds = seconds(activeKeyPrefix);
    m_todayRecoverySeconds = seconds(recoveryKeyPrefix);
    m_todayWeightedSeconds =
        DaySeconds::clamped(m_store.numberOrKeepAside(weightedKeyPrefix + day, &keptAside).value_or(0.0),
                            kMaxSecondWeight);
    m_todayLockedSeconds = seconds(lockedKeyPrefix);
    m_todayIdleAwaySeconds = seconds(idleAwayKeyPrefix);
    m_todayDisplaySleepSeconds = seconds(dispSleepKeyPrefix);
    if (keptAside)
        persistDay(day);
}

void ImmersionTimer::applyRecovery(double sanPoints, double now)
{
    // A non-finite relief is treated like a negative one: it relieves nothing.
    const double points = (std::isfinite(sanPoints) && sanPoints > 0.0) ? sanPoints : 0.0;
    // A huge but finite relief still clears W instead of being refused as infinite.
    lowerWeightedSeconds(std::min(points * kSecondsPerSanPoint, std::numeric_limits<double>::max()), now);
}

void ImmersionTimer::lowerWeightedSeconds(double seconds, double now)
{
    // The counters in hand may still be yesterday's when this comes before the first tick after
    // midnight; settle the day first so they are never written under the new day's keys (the
    // new day would then load them as its own).
    const QString day = DateHelpers::dayKey(now);
    rollOverOrBridgeGap(now, day);
    const double amount = (std::isfinite(seconds) && seconds > 0.0) ? seconds : 0.0;
    m_todayWeightedSeconds = std::max(0.0, m_todayWeightedSeconds - amount);
    persistDay(day);
    Q_EMIT changed();
}

void ImmersionTimer::setTodayWeightedSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    m_todayWeightedSeconds = std::max(0.0, seconds);
}

void ImmersionTimer::resetToday(double date)
{
    const QString day = DateHelpers::dayKey(date);
    {
        KeyValueBatch batch(m_store);
        m_written.reset();
        m_store.remove(activeKeyPrefix + day);
        m_store.remove(recoveryKeyPrefix + day);
        m_store.remove(weightedKeyPrefix + day);
    }
    m_todaySeconds = 0;
    m_todayRecoverySeconds = 0;
    m_todayWeightedSeconds = 0.0;
    Q_EMIT changed();
}

void ImmersionTimer::setTodaySeconds(qint64 seconds, double now)
{
    const QString day = DateHelpers::dayKey(now);
    rollOverOrBridgeGap(now, day);
    m_todaySeconds = std::max<qint64>(seconds, 0);
    m_todayRecoverySeconds = 0;
    m_todayLockedSeconds = 0;
    m_todayIdleAwaySeconds = 0;
    m_todayDisplaySleepSeconds = 0;
    m_todayWeightedSeconds = static_cast<double>(m_todaySeconds);
    persistDay(day);
    Q_EMIT changed();
}

QString ImmersionTimer::formatHMS(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

double ImmersionTimer::nightSeconds(double from, double to)
{
    // Beyond QDateTime's comfortable range nothing meaningful can be said.
    constexpr double kLimit = 1.0e13;
    if (!std::isfinite(from) || !std::isfinite(to) || !(to > from) || std::abs(from) > kLimit
        || std::abs(to) > kLimit)
        return 0.0;

    double sum = 0.0;
    double cursor = from;
    while (cursor < to) {
        // Whole seconds for the calendar lookup; the fraction is carried so each step ends
        // exactly on the next local full hour.
        const double whole = std::floor(cursor);
        const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(whole));
        const QTime time = local.time();
        const double intoHour = 60.0 * time.minute() + time.second() + (cursor - whole);
        const double step = std::min(to - cursor, 3600.0 - intoHour);
        const int hour = time.hour();
        if (hour >= 23 || hour < 7)
            sum += step;
        cursor += step;
    }
    return sum;
}

void ImmersionTimer::storeLastTickTime(double now)
{
    m_lastTickTime = now;
    // Only the latest one counts, and only beside the counters it goes with.
    m_store.setLatestValue(lastTickTimeKey, KeyValue{now});
}

void ImmersionTimer::writeDiagnostic(double now, Branch branch, double idle, bool locked, bool asleep,
                                     bool media)
{
    if (!m_idleDiagEnabled)
        return;
    if (m_lastDiagLogAt && std::abs(now - *m_lastDiagLogAt) < 60.0)
        return;
    m_lastDiagLogAt = now;

    QString branchText;
    switch (branch) {
    case Branch::Locked: branchText = QStringLiteral("recovery(locked)"); break;
    case Branch::DisplaySleep: branchText = QStringLiteral("recovery(displaySleep)"); break;
    case Branch::IdleAway: branchText = QStringLiteral("recovery(idleAway)"); break;
    case Branch::ActiveMediaHeld: branchText = QStringLiteral("active(idleButMediaHeld)"); break;
    case Branch::Active:
        branchText = QStringLiteral("active(idle=%1s<%2s)")
                         .arg(truncatedForLog(idle))
                         .arg(truncatedForLog(m_idleThresholdSeconds));
        break;
    }

    const QString line =
        QStringLiteral("[SAN-IDLE] branch=%1 idle=%2s locked=%3 displaySleep=%4 mediaActive=%5 "
                       "todaySec=%6 todayWeighted=%7 todayRecovery=%8")
            .arg(branchText, NumberText::fixed(idle, 0), yesNo(locked), yesNo(asleep), yesNo(media),
                 QString::number(m_todaySeconds), NumberText::fixed(m_todayWeightedSeconds, 1),
                 QString::number(m_todayRecoverySeconds));
    qCInfo(lcSanIdle).noquote() << line;
}

} // namespace velmora
