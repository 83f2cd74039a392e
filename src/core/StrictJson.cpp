#include "core/StrictJson.h"

#include <QJsonDocument>

#include <charconv>
#include <cmath>
#include <limits>

namespace velmora::StrictJson {

std::optional<qint64> integer(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    // Qt keeps integers that fit in 64 bits exactly; two different fallbacks tell an exact
    // integer from a refusal, so the largest values are not lost to double rounding.
    const qint64 a = v.toInteger(0);
    const qint64 b = v.toInteger(1);
    if (a == b)
        return a;
    const double d = v.toDouble();
    // 2^63 is exactly representable; the range is [-2^63, 2^63).
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(d) || std::trunc(d) != d || d < -kLimit || d >= kLimit)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<double> number(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<bool> boolean(const QJsonValue& v)
{
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<QString> string(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> stringList(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    QStringList out;
    out.reserve(a.size());
    for (const QJsonValue& e : a) {
        if (!e.isString())
            return std::nullopt;
        out.append(e.toString());
    }
    return out;
}

std::optional<QJsonObject> parseObject(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

namespace {

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// `bytes` with every number literal outside strings that no double holds written as null.
QByteArray nullOutOfRangeNumbers(const QByteArray& bytes, int& count)
{
    QByteArray out;
    out.reserve(bytes.size());
    const char* const end = bytes.constData() + bytes.size();
    bool inString = false;
    bool escaped = false;
    for (const char* at = bytes.constData(); at < end;) {
        const char c = *at;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            out += c;
            ++at;
        } else if (c == '"') {
            inString = true;
            out += c;
            ++at;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const char* token = at;
            while (at < end && isNumberChar(*at))
                ++at;
            double value = 0;
            const auto [stop, error] = std::from_chars(token, at, value);
            if (error == std::errc::result_out_of_range && stop == at) {
                out += "null";
                ++count;
            } else {
                out.append(token, at - token); // Qt judges everything else as before
            }
        } else {
            out += c;
            ++at;
        }
    }
    return out;
}

} // namespace

std::optional<QJsonObject> parseObjectNullingOutOfRange(const QByteArray& bytes, int* outOfRange)
{
    if (outOfRange)
        *outOfRange = 0;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isObject() ? std::optional<QJsonObject>(doc.object()) : std::nullopt;
    if (error.error != QJsonParseError::IllegalNumber)
        return std::nullopt;
    int count = 0;
    const std::optional<QJsonObject> object = parseObject(nullOutOfRangeNumbers(bytes, count));
    if (object && outOfRange)
        *outOfRange = count;
    return object;
}

std::optional<QJsonArray> parseArray(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array();
}

bool isFinite(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Double:
        return std::isfinite(v.toDouble());
    case QJsonValue::Array:
        for (const QJsonValue& e : v.toArray())
            if (!isFinite(e))
                return false;
        return true;
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            if (!isFinite(it.value()))
                return false;
        return true;
    }
    default:
        return true;
    }
}

std::optional<QByteArray> compact(const QJsonObject& o)
{
    if (!isFinite(QJsonValue(o)))
        return std::nullopt;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> compact(const QJsonArray& a)
{
    if (!isFinite(QJsonValue(a)))
        return std::nullopt;
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

} // namespace velmora::StrictJson
