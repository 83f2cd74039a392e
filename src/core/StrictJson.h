#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace velmora {

// Typed, strict reads of JSON members and a compact writer that refuses what JSON cannot hold.
// A member that is absent, null or of another type reads as none.
namespace StrictJson {

// A JSON number that is a whole number within the 64-bit signed range (4.0 yes, 4.5 no).
std::optional<qint64> integer(const QJsonValue& v);
// Any JSON number.
std::optional<double> number(const QJsonValue& v);
// true or false only (not 0, 1 or "true").
std::optional<bool> boolean(const QJsonValue& v);
std::optional<QString> string(const QJsonValue& v);
// An array whose every element is a string.
std::optional<QStringList> stringList(const QJsonValue& v);

// Member forms of the readers above.
inline std::optional<qint64> integer(const QJsonObject& o, QStringView key) { return integer(o.value(key)); }
inline std::optional<double> number(const QJsonObject& o, QStringView key) { return number(o.value(key)); }
inline std::optional<bool> boolean(const QJsonObject& o, QStringView key) { return boolean(o.value(key)); }
inline std::optional<QString> string(const QJsonObject& o, QStringView key) { return string(o.value(key)); }
inline std::optional<QStringList> stringList(const QJsonObject& o, QStringView key)
{
    return stringList(o.value(key));
}

// The top-level object or array of `bytes`, or none when the bytes are not that.
std::optional<QJsonObject> parseObject(const QByteArray& bytes);
std::optional<QJsonArray> parseArray(const QByteArray& bytes);
// As parseObject, except that a number literal past a double's range (1e999, -1e999, 1e-999),
// which makes Qt refuse the whole document, reads as null, so only the member holding it is lost.
// `outOfRange`, when given, counts such numbers.
std::optional<QJsonObject> parseObjectNullingOutOfRange(const QByteArray& bytes, int* outOfRange = nullptr);

// True when every number in the value, at any depth, is finite.
bool isFinite(const QJsonValue& v);

// Compact UTF-8 JSON, or none when a number is not finite (Qt would write it as null).
std::optional<QByteArray> compact(const QJsonObject& o);
std::optional<QByteArray> compact(const QJsonArray& a);

} // namespace StrictJson
} // namespace velmora
