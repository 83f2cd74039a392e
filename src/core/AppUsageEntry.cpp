#include "core/AppUsageEntry.h"

#include "core/DaySeconds.h"
#include "core/StrictJson.h"

namespace velmora {

QJsonObject AppUsageEntry::toJson() const
{
    return QJsonObject{
        {QStringLiteral("bundleId"), bundleId},
        {QStringLiteral("name"), name},
        {QStringLiteral("seconds"), seconds},
    };
}

std::optional<AppUsageEntry> AppUsageEntry::fromJson(const QJsonObject& o)
{
    const auto bundleId = StrictJson::string(o, u"bundleId");
    const auto name = StrictJson::string(o, u"name");
    const auto seconds = StrictJson::number(o, u"seconds");
    if (!bundleId || !name || !seconds)
        return std::nullopt;
    // Seconds of one day: a count beyond them (a store edited by hand) would be shown as it is,
    // and once the day's sum is no longer finite nothing more could be stored.
    return AppUsageEntry{*bundleId, *name, DaySeconds::clamped(*seconds)};
}

} // namespace velmora
