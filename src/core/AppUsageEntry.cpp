#include "core/AppUsageEntry.h"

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
    return AppUsageEntry{*bundleId, *name, *seconds};
}

} // namespace velmora
