#include "platform/linux/JsonStream.h"

#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace velmora {
namespace {

constexpr qsizetype kMaxKey = 256;
constexpr qsizetype kMaxNumber = 1024;
constexpr qsizetype kMaxDepth = 512;

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool isNumberChar(int c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Bytes that end a plain run inside a string: the closing quote, an escape, a control character.
constexpr std::array<bool, 256> kStringStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[size_t(c)] = true;
    stops['"'] = true;
    stops['\\'] = true;
    return stops;
}();

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool wellFormedNumber(const char* s, qsizetype n)
{
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && isDigit(s[i]))
            ++i;
        return i > from;
    };
    if (i < n && s[i] == '-')
        ++i;
    if (i < n && s[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n && s[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

// Appends up to `limit` bytes in all, marking `cut` when some did not fit.
void appendBounded(QByteArray* out, const char* data, qsizetype n, qsizetype limit, bool* cut)
{
    if (!out)
        return;
    const qsizetype room = limit - out->size();
    if (n > room) {
        *cut = true;
        n = qMax<qsizetype>(room, 0);
    }
    out->append(data, n);
}

void appendCodePoint(QByteArray* out, char32_t c, qsizetype limit, bool* cut)
{
    if (!out)
        return;
    const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
    appendBounded(out, utf8.constData(), utf8.size(), limit, cut);
}

// The character a one-letter escape stands for (n for a line feed); none for another letter.
std::optional<char32_t> escaped(int letter)
{
    constexpr std::pair<char, char> kEscapes[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},  {'b', '\b'},
                                                  {'f', '\f'}, {'n', '\n'},   {'r', '\r'}, {'t', '\t'}};
    for (const auto& [name, value] : kEscapes)
        if (letter == name)
            return char32_t(value);
    return std::nullopt;
}

} // namespace

JsonStream::JsonStream(Next next) : m_next(std::move(next)) {}

int JsonStream::nextPiece()
{
    while (m_pos == m_piece.size()) {
        if (m_ended)
            return -1;
        m_piece = m_next();
        m_pos = 0;
        m_ended = m_piece.isEmpty();
    }
    return static_cast<unsigned char>(m_piece[m_pos]);
}

void JsonStream::fail()
{
    // Nothing more is read: every later look sees the end.
    m_failed = true;
    m_ended = true;
    m_piece = {};
    m_pos = 0;
}

void JsonStream::skipSpace()
{
    for (int c = peek(); c == ' ' || c == '\n' || c == '\r' || c == '\t'; c = peek())
        ++m_pos;
}

bool JsonStream::enter(char open)
{
    if (peekValue() != open) {
        skip();
        return false;
    }
    ++m_pos;
    return true;
}

bool JsonStream::nextItem(bool first, char close)
{
    const int c = peekValue();
    if (c == close) {
        ++m_pos;
        return false;
    }
    if (!first) {
        if (c != ',')
            return failNow();
        ++m_pos;
    }
    return !m_failed;
}

bool JsonStream::nextMember(bool first)
{
    if (!nextItem(first, '}'))
        return false;
    // Most keys are plain text within the piece at hand: seen where they stand, not copied.
    if (peekValue() == '"') {
        const char* from = m_piece.data() + m_pos + 1;
        const char* end = m_piece.data() + m_piece.size();
        const char* at = from;
        const char* last = from + std::min<qsizetype>(end - from, kMaxKey + 1);
        while (at < last && !kStringStops[static_cast<unsigned char>(*at)])
            ++at;
        if (at < end && *at == '"' && at - from <= kMaxKey) {
            const QByteArrayView key(from, at - from);
            const char* colon = at + 1;
            while (colon < end && (*colon == ' ' || *colon == '\n' || *colon == '\r' || *colon == '\t'))
                ++colon;
            if (colon < end && *colon == ':') {
                m_keyView = key;
                m_pos = colon + 1 - m_piece.data();
                return true;
            }
            // The next piece takes the place of this one: keep a copy.
            m_key = key.toByteArray();
            m_keyView = m_key;
            m_pos = at + 1 - m_piece.data();
            if (peekValue() != ':')
                return failNow();
            ++m_pos;
            return true;
        }
    }
    m_key.resize(0);
    if (!readKey(&m_key))
        return false;
    m_keyView = m_key;
    return true;
}

std::optional<double> JsonStream::number()
{
    const int c = peekValue();
    if (c != '-' && !isDigit(c)) {
        skip();
        return std::nullopt;
    }
    double value = 0.0;
    if (!readNumber(&value))
        return std::nullopt;
    return value;
}

std::optional<JsonStream::Text> JsonStream::string(qsizetype limit)
{
    if (peekValue() != '"') {
        skip();
        return std::nullopt;
    }
    ++m_pos;
    Text text;
    if (!readString(&text.bytes, limit, &text.cut))
        return std::nullopt;
    return text;
}

void JsonStream::skip()
{
    QVarLengthArray<char, 64> open; // '{' or '[' of each container we are inside
    for (;;) {
        const int c = peekValue();
        if (c == '{' || c == '[') {
            ++m_pos;
            const char close = c == '{' ? '}' : ']';
            if (peekValue() != close) {
                if (open.size() >= kMaxDepth) {
                    failNow();
                    return;
                }
                open.append(char(c));
                if (c == '{' && !readKey(nullptr))
                    return;
                continue;
            }
            ++m_pos; // an empty one
        } else if (!skipScalar()) {
            failNow();
            return;
        }
        // After a value: close what ends here, then on to the next element or member.
        for (;;) {
            if (open.isEmpty())
                return;
            const int d = peekValue();
            if (d == ',') {
                ++m_pos;
                if (open.back() == '{' && !readKey(nullptr))
                    return;
                break;
            }
            if (d != (open.back() == '{' ? '}' : ']')) {
                failNow();
                return;
            }
            ++m_pos;
            open.removeLast();
        }
    }
}

bool JsonStream::atEnd()
{
    skipSpace();
    return !m_failed && peek() < 0;
}

bool JsonStream::readKey(QByteArray* out)
{
    if (peekValue() != '"')
        return failNow();
    ++m_pos;
    bool cut = false;
    if (!readString(out, kMaxKey, &cut))
        return false;
    if (peekValue() != ':')
        return failNow();
    ++m_pos;
    return true;
}

bool JsonStream::readString(QByteArray* out, qsizetype limit, bool* cut)
{
    char16_t high = 0; // a high surrogate waiting for its low half
    const auto flushHigh = [&] {
        if (high)
            appendCodePoint(out, 0xFFFD, limit, cut);
        high = 0;
    };
    for (;;) {
        if (peek() < 0)
            return failNow();
        const char* from = m_piece.data() + m_pos;
        const char* end = m_piece.data() + m_piece.size();
        const char* at = from;
        while (at < end && !kStringStops[static_cast<unsigned char>(*at)])
            ++at;
        if (at > from) {
            flushHigh();
            appendBounded(out, from, at - from, limit, cut);
        }
        m_pos += at - from;
        if (at == end)
            continue;
        const auto b = static_cast<unsigned char>(*at);
        ++m_pos;
        if (b == '"') {
            flushHigh();
            return true;
        }
        if (b < 0x20)
            return failNow();
        const int e = peek();
        if (e < 0)
            return failNow();
        ++m_pos;
        char32_t c = 0;
        if (e == 'u') {
            char hex[4];
            for (char& h : hex) {
                const int digit = peek();
                if (digit < 0)
                    return failNow();
                h = char(digit);
                ++m_pos;
            }
            unsigned unit = 0;
            if (std::from_chars(hex, hex + 4, unit, 16).ptr != hex + 4)
                return failNow();
            c = char32_t(unit);
        } else if (const std::optional<char32_t> letter = escaped(e)) {
            c = *letter;
        } else {
            return failNow();
        }
        if (c >= 0xDC00 && c <= 0xDFFF && high) {
            appendCodePoint(out, 0x10000 + ((char32_t(high) - 0xD800) << 10) + (c - 0xDC00), limit, cut);
            high = 0;
            continue;
        }
        flushHigh();
        if (c >= 0xD800 && c <= 0xDBFF)
            high = char16_t(c);
        else
            appendCodePoint(out, (c >= 0xDC00 && c <= 0xDFFF) ? 0xFFFD : c, limit, cut);
    }
}

bool JsonStream::readNumber(double* value)
{
    // Mostly the literal ends within the piece at hand and is checked where it stands.
    const char* from = m_piece.data() + m_pos;
    const char* end = m_piece.data() + m_piece.size();
    const char* at = from;
    while (at < end && isNumberChar(*at))
        ++at;
    if (at < end) {
        m_pos += at - from;
        return at - from <= kMaxNumber ? checkNumber(from, at - from, value) : failNow();
    }
    QVarLengthArray<char, 64> text;
    for (int c = peek(); isNumberChar(c); c = peek()) {
        if (text.size() >= kMaxNumber)
            return failNow();
        text.append(char(c));
        ++m_pos;
    }
    return checkNumber(text.data(), text.size(), value);
}

bool JsonStream::checkNumber(const char* text, qsizetype size, double* value)
{
    if (!wellFormedNumber(text, size))
        return failNow();
    // A literal too large for a double makes the whole text invalid, as it does for QJsonDocument;
    // only one with an exponent or hundreds of digits can be.
    const bool mayOverflow =
        size > 300 || std::memchr(text, 'e', size_t(size)) || std::memchr(text, 'E', size_t(size));
    if (!value && !mayOverflow)
        return true;
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(text, text + size, parsed);
    if (error != std::errc() || end != text + size)
        return failNow();
    if (value)
        *value = parsed;
    return true;
}

bool JsonStream::readLiteral(const char* word)
{
    for (const char* c = word; *c; ++c) {
        if (peek() != static_cast<unsigned char>(*c))
            return false;
        ++m_pos;
    }
    return true;
}

bool JsonStream::skipScalar()
{
    bool cut = false;
    switch (peekValue()) {
    case '"':
        ++m_pos;
        return readString(nullptr, 0, &cut);
    case 't':
        return readLiteral("true");
    case 'f':
        return readLiteral("false");
    case 'n':
        return readLiteral("null");
    default:
        return readNumber(nullptr);
    }
}

} // namespace velmora
