#pragma once

#include "core/DailyAppUsage.h"
#include "core/PollutionBucket.h"

#include <QList>

namespace velmora {

// Sorts one day's application usage into pollution categories.
namespace PollutionAggregator {

// One bucket per polluting category with time, most seconds first, at most `limit` of them.
// Entries are visited in key order, which decides ties (entries and buckets alike).
QList<PollutionBucket> buckets(const DailyAppUsage& day, int limit);

// Seconds in dev applications.
double devSeconds(const DailyAppUsage& day);
// Seconds in every category but dev and system.
double pollutingSeconds(const DailyAppUsage& day);

} // namespace PollutionAggregator
} // namespace velmora
