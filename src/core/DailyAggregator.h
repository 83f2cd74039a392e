#pragma once

#include "core/AlertEvent.h"
#include "core/DailySummary.h"
#include "core/SanReading.h"

#include <QList>

#include <optional>

namespace velmora {

// Reduces one local day's readings and alerts to a summary.
namespace DailyAggregator {

// `day` is any instant of the day (seconds since 1970, local calendar). None when no reading lies
// on that day; readings with a non-finite timestamp lie on no day.
std::optional<DailySummary> summary(double day, const QList<SanReading>& readings,
                                    const QList<AlertEvent>& alerts);

} // namespace DailyAggregator
} // namespace velmora
