#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// Mozilla's LZ4 file framing ("mozLz40\0", the decoded size as a little-endian u32, then one
// LZ4 block), as Firefox writes its session files.
namespace MozLz4 {

// Session files of heavy users reach tens of MiB; anything larger is refused unread.
inline constexpr qsizetype kMaxDecodedSize = 64 * 1024 * 1024;

// Decodes a file piece by piece, holding only the 64 KiB a block may refer back to and the
// piece at hand, so that a session of tens of MiB never sits in memory whole.
class Decoder final
{
public:
    // Up to `length` bytes of the file into `out`: how many, 0 at its end, -1 on a failure.
    using Read = std::function<qsizetype(char* out, qsizetype length)>;

    explicit Decoder(Read read, qsizetype maxDecodedSize = kMaxDecodedSize);
    ~Decoder();

    // The next decoded piece, valid until the next call; empty at the end and after a failure
    // (a wrong magic, a declared size over the bound, a block that does not decode to exactly
    // the declared size). A declared size over the bound is refused after reading the header.
    QByteArrayView next();
    // True once the whole block decoded to exactly the declared size.
    bool finished() const { return m_step == Step::done; }

private:
    enum class Step { header, token, literals, offset, match, done, failed };

    bool readHeader();
    void step();
    bool fillInput();
    int inputByte();
    // Adds the bytes of a length that goes on in 255s; false when the input ends or it outgrows the block.
    bool extendLength(qint64& length);
    void fail() { m_step = Step::failed; }

    Read m_read;
    qint64 m_maxDecoded = 0;
    qint64 m_declared = 0;
    qint64 m_produced = 0;
    Step m_step = Step::header;
    int m_token = 0;
    qint64 m_pending = 0; // literals or match bytes still to write
    qsizetype m_offset = 0;
    std::unique_ptr<char[]> m_in;
    qsizetype m_inPos = 0;
    qsizetype m_inEnd = 0;
    std::unique_ptr<char[]> m_out;
    qsizetype m_outFill = 0;
};

// Reads from bytes in memory, front to back.
Decoder::Read memoryReader(QByteArrayView bytes);

// The decoded bytes of a whole file in memory, or none where the decoder fails.
std::optional<QByteArray> decode(QByteArrayView file, qsizetype maxDecodedSize = kMaxDecodedSize);

} // namespace MozLz4
} // namespace velmora
