#pragma once

#include "core/AppUsageStoring.h"

namespace velmora {

class KeyValueStore;

// Application usage kept as one JSON record per day in the key-value store, under the prefix
// followed by the day key. Every call reads the store afresh.
class UserDefaultsAppUsageStore final : public AppUsageStoring
{
public:
    explicit UserDefaultsAppUsageStore(KeyValueStore& defaults);

    void add(const QString& bundleId, const QString& name, double seconds, double at) override;
    DailyAppUsage usage(double date) const override;

    static const QString keyPrefix;
    // The key of the record of the day of `date`.
    static QString key(double date);

private:
    KeyValueStore& m_defaults;
};

} // namespace velmora
