#pragma once

#include "core/PollutionCategory.h"

#include <QList>
#include <QMetaType>
#include <QStringList>

namespace velmora {

// One polluting category's time on a day: its seconds, its share of the day's polluting seconds
// in percent and the names of up to three of its entries, most seconds first.
struct PollutionBucket
{
    PollutionCategory category = PollutionCategory::other;
    double seconds = 0.0;
    double percentage = 0.0;
    QStringList topApps;

    bool operator==(const PollutionBucket&) const = default;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::PollutionBucket)
