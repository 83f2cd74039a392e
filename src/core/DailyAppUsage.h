#pragma once

#include "core/AppUsageEntry.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace velmora {

// One day of application usage: the start of the day it was first made for, and one entry per
// usage key (each entry's bundleId equals its key).
struct DailyAppUsage
{
    double date = 0.0; // seconds since 1970
    QMap<QString, AppUsageEntry> entries;

    bool operator==(const DailyAppUsage&) const = default;

    // Compact JSON with the date as seconds since 2001; none when a number is not finite.
    std::optional<QByteArray> toJson() const;
    // None unless the bytes are a complete record with every member of the right type.
    static std::optional<DailyAppUsage> fromJson(const QByteArray& bytes);
};

} // namespace velmora
