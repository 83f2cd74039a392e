#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <limits>

namespace velmora {

// Walks a JSON array one element at a time, so that a long file never becomes one document in
// memory. Each element is handed over as its own text; its decoding is the caller's. The text
// is either whole in memory or handed over in pieces by a source, of which only the element
// being read and what follows it is held.
class JsonArrayReader final
{
public:
    enum class Step { Element, End, Truncated, Invalid };

    // Fills up to `room` bytes at `into` with the next piece of the text: the number of bytes,
    // 0 at the end of the text, -1 when it cannot be read.
    using Source = std::function<qsizetype(char* into, qsizetype room)>;
    // The length of the element at the start of `rest` when the caller can tell it at once (its
    // own records, read on the way), or 0 to have the text scanned.
    using Measure = std::function<qsizetype(QByteArrayView rest)>;

    // Over `text`, which must outlive the reader.
    explicit JsonArrayReader(QByteArrayView text);
    // Over the text `source` gives. An element longer than `maxElement`, or as long a stretch of
    // space, is Invalid, and so is a text that cannot be read: what a list of short records can
    // never hold is not read further.
    JsonArrayReader(Source source, qsizetype maxElement, Measure measure = {});

    // Reads past the opening bracket.
    bool open();

    // The next element, valid until the next call; the end of the array (nothing but space
    // after it); or where it fails: Truncated when the text stops before the array is closed
    // (with no more than one element's length left unfinished), Invalid otherwise.
    Step next(QByteArrayView& element);

    // Offset in the whole text past the last whole element (or the opening bracket); after End,
    // the length of the text.
    qsizetype position() const { return m_base + m_pos; }
    // Offset in the whole text where `element`, the last one handed over, starts.
    qsizetype offsetOf(QByteArrayView element) const { return m_base + (element.data() - m_data); }

private:
    static constexpr qsizetype kPieceBytes = 256 * 1024;

    Step step(QByteArrayView& element);
    // Drops what lies before `keepFrom` and adds the next piece, or learns that none follows;
    // false when there was nothing more to learn.
    bool more(qsizetype keepFrom);
    void skipSpace();
    Step closed();
    Step skipValue();

    Source m_source;
    Measure m_measure;
    qsizetype m_maxElement = std::numeric_limits<qsizetype>::max();
    QByteArray m_buffer;
    const char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;
    qsizetype m_base = 0; // offset of m_data in the whole text
    qsizetype m_count = 0;
    bool m_exhausted = true;
    bool m_failed = false;
};

} // namespace velmora
