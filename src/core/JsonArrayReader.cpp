#include "core/JsonArrayReader.h"

#include <array>
#include <cstring>

namespace velmora {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes that skipValue() must look at; every other byte is passed over in one tight loop.
constexpr std::array<bool, 256> kStructural = [] {
    std::array<bool, 256> table{};
    for (const char c : {'"', '\\', '{', '}', '[', ']', ',', ' ', '\t', '\n', '\r'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

} // namespace

JsonArrayReader::JsonArrayReader(QByteArrayView text) : m_data(text.data()), m_size(text.size())
{
}

JsonArrayReader::JsonArrayReader(Source source, qsizetype maxElement, Measure measure)
    : m_source(std::move(source)), m_measure(std::move(measure)), m_maxElement(maxElement), m_exhausted(false)
{
}

bool JsonArrayReader::more(qsizetype keepFrom)
{
    if (m_exhausted || m_failed)
        return false;
    const qsizetype held = m_size - keepFrom;
    if (held > m_maxElement) {
        m_failed = true;
        return false;
    }
    if (keepFrom > 0)
        std::memmove(m_buffer.data(), m_buffer.constData() + keepFrom, std::size_t(held));
    m_base += keepFrom;
    m_pos -= keepFrom;
    m_buffer.resize(held + kPieceBytes);
    const qsizetype n = m_source(m_buffer.data() + held, kPieceBytes);
    m_buffer.resize(held + std::max<qsizetype>(n, 0));
    m_data = m_buffer.constData();
    m_size = m_buffer.size();
    if (n < 0)
        m_failed = true;
    else if (n == 0)
        m_exhausted = true;
    return n >= 0;
}

bool JsonArrayReader::open()
{
    for (;;) {
        m_pos = 0;
        // A byte-order mark is allowed before the text, as the JSON parser allows it.
        if (m_size < 3 && more(0))
            continue;
        if (m_size >= 3 && QByteArrayView(m_data, 3) == QByteArrayView("\xEF\xBB\xBF"))
            m_pos = 3;
        skipSpace();
        if (m_pos >= m_size && more(0))
            continue;
        if (m_pos >= m_size || m_data[m_pos] != '[')
            return false;
        ++m_pos;
        return true;
    }
}

JsonArrayReader::Step JsonArrayReader::next(QByteArrayView& element)
{
    for (;;) {
        const qsizetype mark = m_pos;
        const Step result = step(element);
        if (result != Step::Truncated)
            return result;
        m_pos = mark;
        if (more(mark))
            continue;
        if (m_failed || m_size - m_pos > m_maxElement)
            return Step::Invalid;
        return Step::Truncated;
    }
}

JsonArrayReader::Step JsonArrayReader::step(QByteArrayView& element)
{
    skipSpace();
    if (m_pos >= m_size)
        return Step::Truncated;
    if (m_count > 0) {
        if (m_data[m_pos] == ']')
            return closed();
        if (m_data[m_pos] != ',')
            return Step::Invalid;
        ++m_pos;
        skipSpace();
        if (m_pos >= m_size)
            return Step::Truncated;
    } else if (m_data[m_pos] == ']') {
        return closed();
    }
    const qsizetype start = m_pos;
    if (m_measure) {
        const qsizetype length = m_measure(QByteArrayView(m_data + start, m_size - start));
        if (length > m_maxElement)
            return Step::Invalid;
        if (length > 0) {
            m_pos = start + length;
            element = QByteArrayView(m_data + start, length);
            ++m_count;
            return Step::Element;
        }
    }
    const Step result = skipValue();
    if (result != Step::Element)
        return result;
    element = QByteArrayView(m_data + start, m_pos - start);
    ++m_count;
    return Step::Element;
}

void JsonArrayReader::skipSpace()
{
    while (m_pos < m_size && isSpace(m_data[m_pos]))
        ++m_pos;
}

JsonArrayReader::Step JsonArrayReader::closed()
{
    ++m_pos;
    skipSpace();
    if (m_pos < m_size)
        return Step::Invalid;
    // Only space may follow, up to the end of the text.
    return m_exhausted ? Step::End : Step::Truncated;
}

// Past one value: brackets and braces are matched outside strings; a scalar runs up to the next
// separator. Whether the value is well formed is left to the JSON parser.
JsonArrayReader::Step JsonArrayReader::skipValue()
{
    const qsizetype start = m_pos;
    int depth = 0;
    bool inString = false;
    for (; m_pos < m_size; ++m_pos) {
        while (m_pos < m_size && !kStructural[static_cast<unsigned char>(m_data[m_pos])])
            ++m_pos;
        if (m_pos >= m_size)
            break;
        const char c = m_data[m_pos];
        if (inString) {
            if (c == '\\') {
                ++m_pos; // the escaped character
            } else if (c == '"') {
                inString = false;
                if (depth == 0) {
                    ++m_pos;
                    return Step::Element;
                }
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0)
                return m_pos > start ? Step::Element : Step::Invalid;
            if (--depth == 0) {
                ++m_pos;
                return Step::Element;
            }
        } else if (depth == 0 && (c == ',' || isSpace(c))) {
            return m_pos > start ? Step::Element : Step::Invalid;
        }
    }
    return Step::Truncated;
}

} // namespace velmora
