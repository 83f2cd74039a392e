#include "core/InMemoryAppUsageStore.h"

#include "platform/DateHelpers.h"

namespace velmora {

DailyAppUsage InMemoryAppUsageStore::usage(double date) const
{
    const auto it = m_byDay.constFind(DateHelpers::dayKey(date));
    return it != m_byDay.cend() ? *it : emptyDay(date);
}

void InMemoryAppUsageStore::add(const QString& bundleId, const QString& name, double seconds, double at)
{
    if (!acceptsAdd(bundleId, seconds))
        return;
    DailyAppUsage day = usage(at);
    addTo(day, bundleId, name, seconds);
    // Same rule as the stored form: a record that cannot be encoded is not kept.
    if (!day.toJson())
        return;
    m_byDay.insert(DateHelpers::dayKey(at), day);
    noteAdded();
}

} // namespace velmora
