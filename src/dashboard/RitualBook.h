#pragma once

#include "dashboard/RitualQuest.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace velmora {

class Clock;

// Today's away counters of the core, as the back-to-reality estimate reads them.
struct AwayCounters
{
    qint64 idle = 0;
    qint64 locked = 0;
    qint64 displaySleep = 0;
};

// The home page's rituals and potion: which rituals run since when, what the last finished run
// of each earned, and the away baselines taken when the page first appeared. Nothing of it is
// stored. Main thread only.
class RitualBook final
{
public:
    struct Actions
    {
        std::function<void(double)> relieveImmersion; // SAN points earned by a finished ritual
        std::function<void()> usePotion;
    };

    static constexpr double kMinimumProgress = 0.25;

    RitualBook(const Clock& clock, Actions actions);

    // Button actions.
    void startRitualAction(RitualQuest quest); // forgets the last gain, then starts
    void startRitual(RitualQuest quest);       // the potion is never timed
    void cancelRitualAction(RitualQuest quest); // no reward; the last gain stays as it is
    void finishRitual(RitualQuest quest);       // books progress x maxReward from a quarter done
    void usePotionAction();

    bool isRunning(RitualQuest quest) const { return m_startTimes.contains(quest); }
    std::optional<double> startTime(RitualQuest quest) const;
    std::optional<double> lastGain(RitualQuest quest) const;
    // Seconds since the start at `now`, 0 when not running.
    double elapsed(RitualQuest quest, double now) const;
    // min(elapsed / duration, 1), no lower bound; 0 for the potion.
    double progress(RitualQuest quest, double now) const;

    // The away baselines, taken once in the book's life (later calls do nothing) with the day
    // they belong to.
    void captureBaselines(const AwayCounters& counters);
    bool baselinesCaptured() const { return m_baselineDay.has_value(); }
    // The baselines for the day of `now`: those taken, on the day they were taken; 0 on any
    // later day, when the core's counters have started again from 0.
    AwayCounters baselinesFor(double now) const;
    qint64 awaySecondsSinceBaseline(const AwayCounters& counters, double now) const;
    double awaySanGain(const AwayCounters& counters, double now) const;

    // "8" for 7.5 (from 1 up, halves away from zero), "0.8" below 1.
    static QString gainText(double gain);
    // "07:05" below an hour, "1:02:09" from an hour.
    static QString durationText(qint64 seconds);
    // A running ritual's clock: whole seconds as "MM:SS", minutes not wrapped at 60.
    static QString runningClockText(double elapsedSeconds);
    // The estimate as shown: "+3 SAN".
    static QString awayGainText(double gain);

private:
    const Clock& m_clock;
    Actions m_actions;
    std::map<RitualQuest, double> m_startTimes;
    std::map<RitualQuest, double> m_lastGain;
    AwayCounters m_baseline;
    std::optional<QString> m_baselineDay;
};

} // namespace velmora
