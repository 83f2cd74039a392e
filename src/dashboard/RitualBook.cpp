#include "dashboard/RitualBook.h"

#include "core/NumberText.h"
#include "core/SanMath.h"
#include "platform/Clock.h"
#include "platform/DateHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr double kIdleSanPerMinute = 0.3;
constexpr double kLockedSanPerMinute = 0.5;
constexpr double kAsleepSanPerMinute = 0.4;

qint64 since(qint64 counter, qint64 baseline)
{
    return std::max<qint64>(counter - baseline, 0);
}

} // namespace

RitualBook::RitualBook(const Clock& clock, Actions actions) : m_clock(clock), m_actions(std::move(actions)) {}

void RitualBook::startRitualAction(RitualQuest quest)
{
    m_lastGain.erase(quest);
    startRitual(quest);
}

void RitualBook::startRitual(RitualQuest quest)
{
    if (!RitualQuests::duration(quest))
        return;
    m_startTimes[quest] = m_clock.now();
}

void RitualBook::cancelRitualAction(RitualQuest quest)
{
    m_startTimes.erase(quest);
}

void RitualBook::finishRitual(RitualQuest quest)
{
    const std::optional<double> duration = RitualQuests::duration(quest);
    const std::optional<double> reward = RitualQuests::maxReward(quest);
    if (!duration || !reward || !m_startTimes.contains(quest))
        return;
    const double p = progress(quest, m_clock.now());
    m_startTimes.erase(quest);
    // A NaN progress (a clock gone wrong) earns nothing.
    if (!(p >= kMinimumProgress))
        return;
    const double gain = p * *reward;
    if (m_actions.relieveImmersion)
        m_actions.relieveImmersion(gain);
    m_lastGain[quest] = gain;
}

void RitualBook::usePotionAction()
{
    if (m_actions.usePotion)
        m_actions.usePotion();
}

std::optional<double> RitualBook::startTime(RitualQuest quest) const
{
    const auto it = m_startTimes.find(quest);
    return it == m_startTimes.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<double> RitualBook::lastGain(RitualQuest quest) const
{
    const auto it = m_lastGain.find(quest);
    return it == m_lastGain.end() ? std::nullopt : std::optional<double>(it->second);
}

double RitualBook::elapsed(RitualQuest quest, double now) const
{
    const std::optional<double> start = startTime(quest);
    return start ? now - *start : 0.0;
}

double RitualBook::progress(RitualQuest quest, double now) const
{
    const std::optional<double> duration = RitualQuests::duration(quest);
    if (!duration)
        return 0.0;
    return std::min(elapsed(quest, now) / *duration, 1.0);
}

void RitualBook::captureBaselines(const AwayCounters& counters)
{
    if (m_baselineDay)
        return;
    m_baseline = counters;
    m_baselineDay = DateHelpers::dayKey(m_clock.now());
}

AwayCounters RitualBook::baselinesFor(double now) const
{
    if (!m_baselineDay || DateHelpers::dayKey(now) != *m_baselineDay)
        return {};
    return m_baseline;
}

qint64 RitualBook::awaySecondsSinceBaseline(const AwayCounters& counters, double now) const
{
    const AwayCounters base = baselinesFor(now);
    return since(counters.idle, base.idle) + since(counters.locked, base.locked) +
           since(counters.displaySleep, base.displaySleep);
}

double RitualBook::awaySanGain(const AwayCounters& counters, double now) const
{
    const AwayCounters base = baselinesFor(now);
    return static_cast<double>(since(counters.idle, base.idle)) / 60 * kIdleSanPerMinute +
           static_cast<double>(since(counters.locked, base.locked)) / 60 * kLockedSanPerMinute +
           static_cast<double>(since(counters.displaySleep, base.displaySleep)) / 60 * kAsleepSanPerMinute;
}

QString RitualBook::gainText(double gain)
{
    if (gain >= 1) {
        constexpr qint64 big = std::numeric_limits<int>::max();
        return QString::number(SanMath::roundClamped(gain, 1, big, 0));
    }
    return NumberText::fixed(gain, 1);
}

QString RitualBook::durationText(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    const qint64 minutes = (s % 3600) / 60;
    const qint64 secs = s % 60;
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

QString RitualBook::runningClockText(double elapsedSeconds)
{
    const qint64 s = SanMath::truncClamped(elapsedSeconds, 0, std::numeric_limits<int>::max(), 0);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString RitualBook::awayGainText(double gain)
{
    constexpr qint64 big = std::numeric_limits<int>::max();
    return u'+' + QString::number(SanMath::roundClamped(gain, -big, big, 0)) + QStringLiteral(" SAN");
}

} // namespace velmora
