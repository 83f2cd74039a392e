#include "core/DailyAppUsage.h"

#include "core/StrictJson.h"
#include "platform/DateHelpers.h"

namespace velmora {

std::optional<QByteArray> DailyAppUsage::toJson() const
{
    QJsonObject entryObjects;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        entryObjects.insert(it.key(), it.value().toJson());
    const QJsonObject record{
        {QStringLiteral("date"), DateHelpers::toReferenceSeconds(date)},
        {QStringLiteral("entries"), entryObjects},
    };
    return StrictJson::compact(record);
}

std::optional<DailyAppUsage> DailyAppUsage::fromJson(const QByteArray& bytes)
{
    const auto record = StrictJson::parseObject(bytes);
    if (!record)
        return std::nullopt;
    const auto date = StrictJson::number(*record, u"date");
    const QJsonValue entriesValue = record->value(u"entries");
    if (!date || !entriesValue.isObject())
        return std::nullopt;

    DailyAppUsage usage;
    usage.date = DateHelpers::fromReferenceSeconds(*date);
    const QJsonObject entryObjects = entriesValue.toObject();
    for (auto it = entryObjects.constBegin(); it != entryObjects.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const auto entry = AppUsageEntry::fromJson(it.value().toObject());
        if (!entry)
            return std::nullopt;
        usage.entries.insert(it.key(), *entry);
    }
    return usage;
}

} // namespace velmora
