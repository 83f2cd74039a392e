#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

namespace velmora {

// Reads JSON text that is handed out piece by piece, front to back, without building a
// document: the caller walks into the values it wants and skips the rest. Every byte is checked
// as it passes, so a text that is not one well-formed JSON value ends failed(), whichever parts
// of it were walked. Nesting and kept text are bounded; nothing recurses.
class JsonStream final
{
public:
    // The next piece of the text, valid until the following call; empty at its end.
    using Next = std::function<QByteArrayView()>;

    struct Text
    {
        QByteArray bytes; // UTF-8, escapes resolved, at most the limit asked for
        bool cut = false; // the string was longer than the limit
    };

    explicit JsonStream(Next next);

    // Calls `member(key)` for each member of the object that is the next value; it must read or
    // skip the member's value. False, with the value skipped, when that is no object. Keys longer
    // than 256 bytes come cut, so they never equal a key that is looked for; a key is valid until
    // its value is read.
    template <typename Member>
    bool readObject(Member member)
    {
        if (!enter('{'))
            return false;
        for (bool first = true; nextMember(first); first = false)
            member(m_keyView);
        return true;
    }
    // Calls `element()` for each element of the array that is the next value; it must read or
    // skip the element. False, with the value skipped, when that is no array.
    template <typename Element>
    bool readArray(Element element)
    {
        if (!enter('['))
            return false;
        for (bool first = true; nextItem(first, ']'); first = false)
            element();
        return true;
    }

    // The next value when it is a number (or a string); otherwise none, and the value is skipped.
    std::optional<double> number();
    std::optional<Text> string(qsizetype limit);
    void skip();

    // Only whitespace is left and nothing failed.
    bool atEnd();
    bool failed() const { return m_failed; }
    // Ends the walk as failed (a value past a bound the caller keeps).
    void fail();

private:
    bool enter(char open);
    // Past the comma before the next member or element, `first` right after the opening
    // bracket; false at `close`, which is read, and on a failure.
    bool nextItem(bool first, char close);
    bool nextMember(bool first);
    // The next byte, -1 at the end and after a failure.
    int peek()
    {
        return m_pos < m_piece.size() ? static_cast<unsigned char>(m_piece[m_pos]) : nextPiece();
    }
    int nextPiece();
    // The next byte past whitespace.
    int peekValue()
    {
        if (m_pos < m_piece.size() && static_cast<unsigned char>(m_piece[m_pos]) > ' ')
            return static_cast<unsigned char>(m_piece[m_pos]);
        skipSpace();
        return peek();
    }
    void skipSpace();
    bool readKey(QByteArray* out);
    bool readString(QByteArray* out, qsizetype limit, bool* cut);
    bool readNumber(double* value);
    bool checkNumber(const char* text, qsizetype size, double* value);
    bool readLiteral(const char* word);
    bool skipScalar();
    bool failNow()
    {
        fail();
        return false;
    }

    Next m_next;
    QByteArrayView m_piece;
    qsizetype m_pos = 0;
    bool m_ended = false;
    bool m_failed = false;
    QByteArray m_key;
    QByteArrayView m_keyView;
};

} // namespace velmora
