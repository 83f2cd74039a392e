#pragma once

#include "core/EnumTable.h"

#include <QByteArray>
#include <QList>

namespace velmora::CompactJson {

// Fast compact writing of fixed-shape records straight from their fields, for the history
// files where encoding through QJsonDocument dominated the cost of an append.

// The shortest text that reads back as the same double; false, with `out` unchanged, for a NaN
// or an infinity, which JSON cannot hold.
bool appendNumber(QByteArray& out, double value);

// One case as its quoted raw value. Raw values are plain ASCII identifiers, so need no escaping.
template<typename E, std::size_t N>
void appendRawValue(QByteArray& out, E value, const EnumTable<E, N>& table)
{
    out.append('"');
    for (const auto& row : table.rows)
        if (row.value == value)
            for (const char16_t* p = row.raw; *p; ++p)
                out.append(static_cast<char>(*p));
    out.append('"');
}

// An array of raw-value strings.
template<typename E, std::size_t N>
void appendRawValueList(QByteArray& out, const QList<E>& list, const EnumTable<E, N>& table)
{
    out.append('[');
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendRawValue(out, list[i], table);
    }
    out.append(']');
}

} // namespace velmora::CompactJson
