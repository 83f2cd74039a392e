#include "core/CompactJson.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velmora::CompactJson {

bool appendNumber(QByteArray& out, double value)
{
    if (!std::isfinite(value))
        return false;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
    return true;
}

bool Reader::skip(QByteArrayView literal)
{
    if (m_text.size() - m_pos < literal.size()
        || std::memcmp(m_text.data() + m_pos, literal.data(), std::size_t(literal.size())) != 0)
        return false;
    m_pos += literal.size();
    return true;
}

bool Reader::number(double& out)
{
    // JSON's grammar first: from_chars also takes forms JSON does not ("inf", ".5", "01").
    const qsizetype start = m_pos;
    qsizetype p = m_pos;
    const auto at = [this, &p](char c) { return p < m_text.size() && m_text[p] == c; };
    const auto digits = [this, &p] {
        const qsizetype first = p;
        while (p < m_text.size() && m_text[p] >= '0' && m_text[p] <= '9')
            ++p;
        return p - first;
    };
    if (at('-'))
        ++p;
    const qsizetype whole = digits();
    if (whole == 0 || (whole > 1 && m_text[p - whole] == '0'))
        return false;
    if (at('.')) {
        ++p;
        if (digits() == 0)
            return false;
    }
    if (at('e') || at('E')) {
        ++p;
        if (at('+') || at('-'))
            ++p;
        if (digits() == 0)
            return false;
    }
    const auto result = std::from_chars(m_text.data() + start, m_text.data() + p, out);
    if (result.ec != std::errc() || result.ptr != m_text.data() + p)
        return false;
    // A whole number is an integer to Qt's JSON reader, which has no negative zero.
    if (out == 0.0 && p - start == whole + (m_text[start] == '-' ? 1 : 0))
        out = 0.0;
    m_pos = p;
    return true;
}

bool Reader::quoted(QByteArrayView& out)
{
    if (!skip("\""))
        return false;
    const qsizetype close = m_text.indexOf('"', m_pos);
    if (close < 0)
        return false;
    out = m_text.sliced(m_pos, close - m_pos);
    if (out.contains('\\'))
        return false;
    m_pos = close + 1;
    return true;
}

} // namespace velmora::CompactJson
