#include "core/DailySummary.h"

#include "core/StrictJson.h"
#include "platform/DateHelpers.h"

namespace velmora {

namespace {
const QString kDate = QStringLiteral("date");
const QString kAvgSan = QStringLiteral("avgSan");
const QString kMinSan = QStringLiteral("minSan");
const QString kMinSanTime = QStringLiteral("minSanTime");
const QString kMaxSan = QStringLiteral("maxSan");
const QString kWorkMinutes = QStringLiteral("workMinutes");
const QString kTriggeredAlerts = QStringLiteral("triggeredAlerts");
const QString kMemeQuoteId = QStringLiteral("memeQuoteId");
} // namespace

QJsonObject DailySummary::toJson() const
{
    QJsonObject o;
    o.insert(kDate, DateHelpers::toReferenceSeconds(date));
    o.insert(kAvgSan, avgSan);
    o.insert(kMinSan, minSan);
    o.insert(kMinSanTime, DateHelpers::toReferenceSeconds(minSanTime));
    o.insert(kMaxSan, maxSan);
    o.insert(kWorkMinutes, workMinutes);
    o.insert(kTriggeredAlerts, triggeredAlerts);
    o.insert(kMemeQuoteId, memeQuoteId);
    return o;
}

std::optional<DailySummary> DailySummary::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto date = StrictJson::number(o, kDate);
    const auto avgSan = StrictJson::number(o, kAvgSan);
    const auto minSan = StrictJson::number(o, kMinSan);
    const auto minSanTime = StrictJson::number(o, kMinSanTime);
    const auto maxSan = StrictJson::number(o, kMaxSan);
    const auto workMinutes = StrictJson::integer(o, kWorkMinutes);
    const auto triggeredAlerts = StrictJson::integer(o, kTriggeredAlerts);
    const auto memeQuoteId = StrictJson::string(o, kMemeQuoteId);
    if (!date || !avgSan || !minSan || !minSanTime || !maxSan || !workMinutes || !triggeredAlerts || !memeQuoteId)
        return std::nullopt;
    return DailySummary{DateHelpers::fromReferenceSeconds(*date),
                        *avgSan,
                        *minSan,
                        DateHelpers::fromReferenceSeconds(*minSanTime),
                        *maxSan,
                        *workMinutes,
                        *triggeredAlerts,
                        *memeQuoteId};
}

} // namespace velmora
