#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace velmora {

// A fingerprint of a file's bytes that tells whether a file we know is still byte for byte what
// we last read or wrote, without keeping those bytes. It grows with the file: bytes added at the
// end, or the last few bytes replaced, update it without reading the file again. Whole blocks are
// folded into one 64-bit hash; the bytes after the last whole block are kept as they are (so the
// last byte can always be taken back).
class ContentDigest final
{
public:
    static constexpr qsizetype kBlockSize = 64 * 1024;

    ContentDigest() = default;
    static ContentDigest of(QByteArrayView bytes);
    // None when the file cannot be read; read a block at a time.
    static std::optional<ContentDigest> ofFile(const QString& path);

    void append(QByteArrayView bytes);
    // Takes back the last `count` bytes. Only bytes after the last whole block can be taken
    // back (always at least the last one): false, with nothing changed, for more.
    bool chop(qsizetype count);

    qsizetype size() const { return m_foldedBlocks * kBlockSize + m_open.size(); }

    bool operator==(const ContentDigest&) const = default;

private:
    void fold(QByteArrayView block);

    quint64 m_folded = 0;
    qsizetype m_foldedBlocks = 0;
    // The bytes after the folded blocks: never more than one block, and never empty while the
    // content is not (a block is folded only once a byte follows it).
    QByteArray m_open;
};

} // namespace velmora
