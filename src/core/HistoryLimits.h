#pragma once

#include <QList>

namespace velmora {

// What the program itself keeps of a history list: the records of the last `retentionSeconds`,
// at most one per `intervalSeconds` (when above 0, the cadence it records at), at most
// `maxRecords` of them. A list the program wrote never holds more than `maxRecords`.
struct HistoryLimits
{
    double retentionSeconds = 0.0;
    double intervalSeconds = 0.0;
    qsizetype maxRecords = 0;
};

// Thins `records` (in stored order) to what the program would have kept at `now`: those inside
// the retention window, of each interval the latest (the first stored among equal times), and
// of those the newest `maxRecords` (the later stored among equal times); in stored order.
// Applied again to its result followed by more records, it gives what one call on all of them
// would give.
template<typename Record>
void thinToLimits(QList<Record>& records, const HistoryLimits& limits, double now);

} // namespace velmora
