#pragma once

#include "core/AlertEvent.h"

#include <QString>

#include <optional>

namespace velmora {

class KeyValueStore;

// Continuous working minutes and the times that govern the strong alert. Only the minutes and
// the time of saving are persisted; the alert times start empty at every launch.
class WorkSessionTracker final
{
public:
    explicit WorkSessionTracker(double snoozeDuration);

    // Takes the stored minutes (brought into 0 .. one day's) when the record was saved between 0
    // and `maxGap` seconds ago, else 0; a missing or malformed record changes nothing.
    void restore(const KeyValueStore& defaults, double now, double maxGap);
    // Writes {"continuousWorkMinutes", "lastTickAt"} (seconds since 1970) as compact JSON.
    void persist(KeyValueStore& defaults, double now) const;

    // Back to 0 when locked or idle for 60 s or more, else one minute more.
    void tick(bool isLocked, double idleSeconds);
    // The alert rule; with a reason, blocks further alerts and returns it.
    std::optional<AlertEvent::Reason> evaluateAlert(qint64 hardThresholdHours, double now, double san,
                                                    double sanThreshold);
    void record(AlertEvent::Response response, double at);

    // `hours` x 60, saturated instead of overflowing.
    static qint64 thresholdMinutes(qint64 hours);

    qint64 continuousWorkMinutes() const { return m_continuousWorkMinutes; }
    void setContinuousWorkMinutes(qint64 minutes) { m_continuousWorkMinutes = minutes; }
    std::optional<double> lastAlertTime() const { return m_lastAlertTime; }
    std::optional<double> nextAllowedAlertTime() const { return m_nextAllowedAlertTime; }
    void setLastAlertTime(std::optional<double> t) { m_lastAlertTime = t; }
    void setNextAllowedAlertTime(std::optional<double> t) { m_nextAllowedAlertTime = t; }
    double snoozeDuration() const { return m_snoozeDuration; }

    static const QString key;

private:
    qint64 m_continuousWorkMinutes = 0;
    std::optional<double> m_lastAlertTime;
    std::optional<double> m_nextAllowedAlertTime;
    const double m_snoozeDuration;
};

} // namespace velmora
