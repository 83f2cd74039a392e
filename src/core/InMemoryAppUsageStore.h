#pragma once

#include "core/AppUsageStoring.h"

#include <QMap>

namespace velmora {

// Application usage kept in memory, keyed by day key; for tests.
class InMemoryAppUsageStore final : public AppUsageStoring
{
public:
    InMemoryAppUsageStore() = default;

    void add(const QString& bundleId, const QString& name, double seconds, double at) override;
    DailyAppUsage usage(double date) const override;

    const QMap<QString, DailyAppUsage>& byDay() const { return m_byDay; }

private:
    QMap<QString, DailyAppUsage> m_byDay;
};

} // namespace velmora
