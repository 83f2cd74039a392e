#pragma once

#include "core/AlertEvent.h"
#include "core/SanReading.h"

#include <QList>

#include <optional>

namespace velmora {

// Where SAN readings, strong alerts and the last SAN survive restarts. No operation reports
// failure: what cannot be loaded is empty or none, what cannot be written is dropped.
// Dates are wall time in seconds since 1970, as everywhere in memory.
class SanHistoryStoring
{
public:
    virtual ~SanHistoryStoring() = default;

    virtual QList<SanReading> loadReadings() const = 0;
    // The stored readings whose timestamp is at or after `from`, in stored order: loadReadings()
    // without the older ones, for callers that want only the recent part (today's curve). A
    // store may answer it without decoding everything it holds.
    virtual QList<SanReading> loadReadingsSince(double from) const;
    virtual void appendReading(const SanReading& reading) = 0;
    virtual QList<AlertEvent> loadAlerts() const = 0;
    virtual void appendAlert(const AlertEvent& alert) = 0;
    virtual std::optional<double> loadCurrentValue() const = 0;
    virtual void saveCurrentValue(double value) = 0;
    virtual std::optional<double> loadLastActiveDate() const = 0;
    virtual void saveLastActiveDate(double unixSeconds) = 0;
};

} // namespace velmora
