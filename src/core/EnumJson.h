#pragma once

#include "core/EnumTable.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace velmora::EnumJson {

// A JSON array of raw-value strings as a list of cases; none when any element is not a string
// or names no case.
template<typename E, std::size_t N>
std::optional<QList<E>> readList(const QJsonValue& v, const EnumTable<E, N>& table)
{
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    QList<E> out;
    out.reserve(a.size());
    for (const QJsonValue& e : a) {
        if (!e.isString())
            return std::nullopt;
        const auto value = table.fromRaw(e.toString());
        if (!value)
            return std::nullopt;
        out.append(*value);
    }
    return out;
}

// A string that is one of the table's raw values, as its case.
template<typename E, std::size_t N>
std::optional<E> read(const QJsonValue& v, const EnumTable<E, N>& table)
{
    if (!v.isString())
        return std::nullopt;
    return table.fromRaw(v.toString());
}

template<typename E, std::size_t N>
QJsonArray writeList(const QList<E>& list, const EnumTable<E, N>& table)
{
    QJsonArray a;
    for (E e : list)
        a.append(table.rawValue(e));
    return a;
}

} // namespace velmora::EnumJson
