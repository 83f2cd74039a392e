#include "core/HistoryLimits.h"

#include "core/AlertEvent.h"
#include "core/SanReading.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

template<typename Record>
void thinToLimits(QList<Record>& records, const HistoryLimits& limits, double now)
{
    const QList<Record>& all = records;
    const double from = now - limits.retentionSeconds;
    const auto inWindow = [&](const Record& r) { return r.timestamp >= from && r.timestamp <= now; };
    std::vector<qsizetype> kept; // indices into `records`, in stored order
    if (limits.intervalSeconds > 0.0) {
        // Intervals counted from 1970, so that each one holds whole minutes of the clock and the
        // latest record before any day's start is among those kept.
        const double firstSlot = std::floor(from / limits.intervalSeconds);
        const auto slotCount = qsizetype(std::floor(now / limits.intervalSeconds) - firstSlot) + 1;
        std::vector<qsizetype> latest(std::size_t(slotCount), -1);
        for (qsizetype i = 0; i < all.size(); ++i) {
            const Record& r = all[i];
            if (!inWindow(r))
                continue;
            const auto slot = std::size_t(std::floor(r.timestamp / limits.intervalSeconds) - firstSlot);
            qsizetype& best = latest[std::min(slot, latest.size() - 1)];
            if (best < 0 || r.timestamp > all[best].timestamp)
                best = i;
        }
        for (const qsizetype i : latest)
            if (i >= 0)
                kept.push_back(i);
        std::sort(kept.begin(), kept.end());
    } else {
        for (qsizetype i = 0; i < all.size(); ++i)
            if (inWindow(all[i]))
                kept.push_back(i);
    }
    if (qsizetype(kept.size()) > limits.maxRecords) {
        const auto older = [&all](qsizetype a, qsizetype b) {
            const double ta = all[a].timestamp;
            const double tb = all[b].timestamp;
            return ta < tb || (ta == tb && a < b);
        };
        const auto dropped = kept.begin() + (qsizetype(kept.size()) - limits.maxRecords);
        std::nth_element(kept.begin(), dropped, kept.end(), older);
        kept.erase(kept.begin(), dropped);
        std::sort(kept.begin(), kept.end());
    }
    if (qsizetype(kept.size()) == records.size())
        return;
    QList<Record> out;
    out.reserve(qsizetype(kept.size()));
    for (const qsizetype i : kept)
        out.append(std::move(records[i]));
    records = std::move(out);
}

template void thinToLimits(QList<SanReading>&, const HistoryLimits&, double);
template void thinToLimits(QList<AlertEvent>&, const HistoryLimits&, double);

} // namespace velmora
