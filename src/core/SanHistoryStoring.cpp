#include "core/SanHistoryStoring.h"

namespace velmora {

QList<SanReading> SanHistoryStoring::loadReadingsSince(double from) const
{
    QList<SanReading> out;
    for (const SanReading& r : loadReadings())
        if (r.timestamp >= from)
            out.append(r);
    return out;
}

} // namespace velmora
