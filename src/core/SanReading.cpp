#include "core/SanReading.h"

#include "core/CompactJson.h"
#include "core/EnumJson.h"
#include "core/SanEngine.h"
#include "core/StrictJson.h"
#include "platform/DateHelpers.h"

namespace velmora {

namespace {
const QString kTimestamp = QStringLiteral("timestamp");
const QString kValue = QStringLiteral("value");
const QString kDrainSources = QStringLiteral("drainSources");
const QString kRecoverySources = QStringLiteral("recoverySources");
} // namespace

QJsonObject SanReading::toJson() const
{
    QJsonObject o;
    o.insert(kTimestamp, DateHelpers::toReferenceSeconds(timestamp));
    o.insert(kValue, value);
    o.insert(kDrainSources, EnumJson::writeList(drainSources, kDrainSourceTable));
    o.insert(kRecoverySources, EnumJson::writeList(recoverySources, kRecoverySourceTable));
    return o;
}

bool SanReading::appendCompactJson(QByteArray& out) const
{
    const qsizetype start = out.size();
    // Members in the order QJsonDocument writes them, so both writers give the same bytes.
    out.append(R"({"drainSources":)");
    CompactJson::appendRawValueList(out, drainSources, kDrainSourceTable);
    out.append(R"(,"recoverySources":)");
    CompactJson::appendRawValueList(out, recoverySources, kRecoverySourceTable);
    out.append(R"(,"timestamp":)");
    bool finite = CompactJson::appendNumber(out, DateHelpers::toReferenceSeconds(timestamp));
    out.append(R"(,"value":)");
    finite = finite && CompactJson::appendNumber(out, value);
    out.append('}');
    if (!finite)
        out.truncate(start);
    return finite;
}

std::optional<SanReading> SanReading::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto timestamp = StrictJson::number(o, kTimestamp);
    const auto value = StrictJson::number(o, kValue);
    if (!timestamp || !value)
        return std::nullopt;
    auto drain = EnumJson::readList(o.value(kDrainSources), kDrainSourceTable);
    if (!drain)
        return std::nullopt;
    auto recovery = EnumJson::readList(o.value(kRecoverySources), kRecoverySourceTable);
    if (!recovery)
        return std::nullopt;
    // SAN is never stored outside 0..100; a file edited by hand is brought back into it.
    return SanReading{DateHelpers::fromReferenceSeconds(*timestamp), SanEngine::clamp(*value), std::move(*drain),
                      std::move(*recovery)};
}

std::optional<SanReading> SanReading::fromCompactJson(QByteArrayView text, qsizetype* length)
{
    CompactJson::Reader in(text);
    SanReading r;
    double reference = 0.0;
    if (!in.skip(R"({"drainSources":)") || !in.rawValueList(r.drainSources, kDrainSourceTable)
        || !in.skip(R"(,"recoverySources":)") || !in.rawValueList(r.recoverySources, kRecoverySourceTable)
        || !in.skip(R"(,"timestamp":)") || !in.number(reference) || !in.skip(R"(,"value":)")
        || !in.number(r.value) || !in.skip("}") || !(length || in.atEnd()))
        return std::nullopt;
    if (length)
        *length = in.position();
    r.timestamp = DateHelpers::fromReferenceSeconds(reference);
    r.value = SanEngine::clamp(r.value); // as fromJson() reads it
    return r;
}

} // namespace velmora
