#pragma once

#include "core/EnumTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstring>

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

// Reads back the shapes written above, for a fixed-shape record's fast decoding: a cursor over
// one record's text that takes exactly those shapes, without space, and numbers as JSON writes
// them.
class Reader final
{
public:
    explicit Reader(QByteArrayView text) : m_text(text) {}

    // Past `literal`, when the text goes on with it.
    template<std::size_t N>
    bool skip(const char (&literal)[N])
    {
        constexpr qsizetype kLength = N - 1;
        if (m_text.size() - m_pos < kLength || std::memcmp(m_text.data() + m_pos, literal, kLength) != 0)
            return false;
        m_pos += kLength;
        return true;
    }
    bool number(double& out);
    bool atEnd() const { return m_pos == m_text.size(); }
    qsizetype position() const { return m_pos; }

    // A quoted raw value of `table`.
    template<typename E, std::size_t N>
    bool rawValue(E& out, const EnumTable<E, N>& table)
    {
        QByteArrayView raw;
        if (!quoted(raw))
            return false;
        for (const auto& row : table.rows) {
            qsizetype i = 0;
            while (i < raw.size() && row.raw[i] != 0 && row.raw[i] == char16_t(static_cast<unsigned char>(raw[i])))
                ++i;
            if (i == raw.size() && row.raw[i] == 0) {
                out = row.value;
                return true;
            }
        }
        return false;
    }

    // An array of raw values.
    template<typename E, std::size_t N>
    bool rawValueList(QList<E>& out, const EnumTable<E, N>& table)
    {
        if (!skip("["))
            return false;
        if (skip("]"))
            return true;
        do {
            E value{};
            if (!rawValue(value, table))
                return false;
            out.append(value);
        } while (skip(","));
        return skip("]");
    }

private:
    // The text between a pair of quotes with no escape inside.
    bool quoted(QByteArrayView& out);

    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

} // namespace velmora::CompactJson
