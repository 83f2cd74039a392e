#include "core/CompactJson.h"

#include <charconv>
#include <cmath>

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
    const bool negative = at('-');
    if (negative)
        ++p;
    const qsizetype whole = digits();
    if (whole == 0 || (whole > 1 && m_text[p - whole] == '0'))
        return false;
    qsizetype fraction = 0;
    if (at('.')) {
        ++p;
        fraction = digits();
        if (fraction == 0)
            return false;
    }
    bool exponent = false;
    if (at('e') || at('E')) {
        exponent = true;
        ++p;
        if (at('+') || at('-'))
            ++p;
        if (digits() == 0)
            return false;
    }
    if (!exponent && whole + fraction <= 15) {
        // Up to 15 digits are an exact integer, and so is a power of ten up to 1e15: their
        // quotient is the correctly rounded value, as a full conversion would give.
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        quint64 mantissa = 0;
        for (qsizetype i = start + (negative ? 1 : 0); i < p; ++i)
            if (m_text[i] != '.')
                mantissa = mantissa * 10 + quint64(m_text[i] - '0');
        out = double(mantissa) / kPowersOfTen[fraction];
        if (negative)
            out = -out;
    } else {
        const auto result = std::from_chars(m_text.data() + start, m_text.data() + p, out);
        if (result.ec != std::errc() || result.ptr != m_text.data() + p)
            return false;
    }
    // Qt's JSON reader has no negative zero.
    if (out == 0.0)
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
