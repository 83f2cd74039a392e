#include "core/AlertEvent.h"

#include "core/EnumJson.h"
#include "core/StrictJson.h"
#include "platform/DateHelpers.h"

namespace velmora {

namespace {
const QString kTimestamp = QStringLiteral("timestamp");
const QString kReason = QStringLiteral("reason");
const QString kResponse = QStringLiteral("response");
} // namespace

QJsonObject AlertEvent::toJson() const
{
    QJsonObject o;
    o.insert(kTimestamp, DateHelpers::toReferenceSeconds(timestamp));
    o.insert(kReason, kAlertReasonTable.rawValue(reason));
    if (response)
        o.insert(kResponse, kAlertResponseTable.rawValue(*response));
    return o;
}

std::optional<AlertEvent> AlertEvent::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto timestamp = StrictJson::number(o, kTimestamp);
    const auto reason = EnumJson::read(o.value(kReason), kAlertReasonTable);
    if (!timestamp || !reason)
        return std::nullopt;
    std::optional<Response> response;
    const QJsonValue r = o.value(kResponse);
    if (!r.isUndefined() && !r.isNull()) {
        response = EnumJson::read(r, kAlertResponseTable);
        if (!response)
            return std::nullopt;
    }
    return AlertEvent{DateHelpers::fromReferenceSeconds(*timestamp), *reason, response};
}

} // namespace velmora
