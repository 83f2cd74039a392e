#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora {

// Seconds spent on one usage key (an application id, or "web." followed by a host) in one day.
struct AppUsageEntry
{
    QString bundleId;
    QString name;
    double seconds = 0.0;

    bool operator==(const AppUsageEntry&) const = default;

    QJsonObject toJson() const;
    // None when a member is missing or of another type; the seconds are brought into one day's.
    static std::optional<AppUsageEntry> fromJson(const QJsonObject& o);
};

} // namespace velmora
