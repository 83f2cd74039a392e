#include "core/AlertEvent.h"

#include "core/CompactJson.h"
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

bool AlertEvent::appendCompactJson(QByteArray& out) const
{
    const qsizetype start = out.size();
    // Members in the order QJsonDocument writes them, so both writers give the same bytes.
    out.append(R"({"reason":)");
    CompactJson::appendRawValue(out, reason, kAlertReasonTable);
    if (response) {
        out.append(R"(,"response":)");
        CompactJson::appendRawValue(out, *response, kAlertResponseTable);
    }
    out.append(R"(,"timestamp":)");
    if (!CompactJson::appendNumber(out, DateHelpers::toReferenceSeconds(timestamp))) {
        out.truncate(start);
        return false;
    }
    out.append('}');
    return true;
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

std::optional<AlertEvent> AlertEvent::fromCompactJson(QByteArrayView text, qsizetype* length)
{
    CompactJson::Reader in(text);
    AlertEvent a;
    double reference = 0.0;
    if (!in.skip(R"({"reason":)") || !in.rawValue(a.reason, kAlertReasonTable))
        return std::nullopt;
    if (in.skip(R"(,"response":)")) {
        Response response{};
        if (!in.rawValue(response, kAlertResponseTable))
            return std::nullopt;
        a.response = response;
    }
    if (!in.skip(R"(,"timestamp":)") || !in.number(reference) || !in.skip("}") || !(length || in.atEnd()))
        return std::nullopt;
    if (length)
        *length = in.position();
    a.timestamp = DateHelpers::fromReferenceSeconds(reference);
    return a;
}

} // namespace velmora
