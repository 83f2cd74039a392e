#include "platform/linux/MozLz4.h"

#include <algorithm>
#include <cstring>

namespace velmora::MozLz4 {
namespace {
constexpr char kMagic[8] = {'m', 'o', 'z', 'L', 'z', '4', '0', '\0'};
// A match refers at most 65535 bytes back.
constexpr qsizetype kHistory = 64 * 1024;
constexpr qsizetype kPiece = 256 * 1024;
constexpr qsizetype kOutSize = kHistory + kPiece;
constexpr qsizetype kInSize = 64 * 1024;
} // namespace

Decoder::Decoder(Read read, qsizetype maxDecodedSize)
    : m_read(std::move(read))
    , m_maxDecoded(maxDecodedSize)
    , m_in(new char[kInSize])
    , m_out(new char[kOutSize])
{
}

Decoder::~Decoder() = default;

QByteArrayView Decoder::next()
{
    if (m_step == Step::header && !readHeader())
        fail();
    if (m_step == Step::done || m_step == Step::failed)
        return {};
    if (m_outFill > kHistory) {
        std::memmove(m_out.get(), m_out.get() + m_outFill - kHistory, size_t(kHistory));
        m_outFill = kHistory;
    }
    const qsizetype start = m_outFill;
    while (m_outFill < kOutSize && m_step != Step::done && m_step != Step::failed)
        step();
    if (m_step == Step::failed)
        return {};
    return {m_out.get() + start, m_outFill - start};
}

bool Decoder::readHeader()
{
    unsigned char header[12];
    for (unsigned char& c : header) {
        const int b = inputByte();
        if (b < 0)
            return false;
        c = static_cast<unsigned char>(b);
    }
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return false;
    m_declared = qint64(header[8]) | qint64(header[9]) << 8 | qint64(header[10]) << 16 | qint64(header[11]) << 24;
    if (m_declared > m_maxDecoded)
        return false;
    m_step = Step::token;
    return true;
}

void Decoder::step()
{
    switch (m_step) {
    case Step::token: {
        const int token = inputByte();
        qint64 literals = token >> 4;
        if (token < 0 || (literals == 15 && !extendLength(literals)))
            return fail();
        m_token = token;
        m_pending = literals;
        m_step = Step::literals;
        return;
    }
    case Step::literals: {
        if (m_pending > 0) {
            if (m_inPos == m_inEnd && !fillInput())
                return fail();
            const qsizetype n = qsizetype(std::min<qint64>({m_pending, m_inEnd - m_inPos, kOutSize - m_outFill}));
            if (m_produced + n > m_declared)
                return fail();
            std::memcpy(m_out.get() + m_outFill, m_in.get() + m_inPos, size_t(n));
            m_inPos += n;
            m_outFill += n;
            m_produced += n;
            m_pending -= n;
            return;
        }
        // The last sequence holds literals only: the block ends here or goes on with a match.
        if (m_inPos == m_inEnd && !fillInput()) {
            if (m_step != Step::failed)
                m_step = m_produced == m_declared ? Step::done : Step::failed;
            return;
        }
        m_step = Step::offset;
        return;
    }
    case Step::offset: {
        const int low = inputByte();
        const int high = low < 0 ? -1 : inputByte();
        if (high < 0)
            return fail();
        m_offset = low | high << 8;
        qint64 length = m_token & 15;
        if (m_offset == 0 || m_offset > m_produced || (length == 15 && !extendLength(length)))
            return fail();
        m_pending = length + 4;
        m_step = Step::match;
        return;
    }
    case Step::match: {
        const qsizetype n = qsizetype(std::min<qint64>(m_pending, kOutSize - m_outFill));
        if (m_produced + n > m_declared)
            return fail();
        // The history before m_outFill always holds the last 64 KiB, or all of it when shorter.
        char* to = m_out.get() + m_outFill;
        const char* from = to - m_offset;
        if (m_offset >= n)
            std::memcpy(to, from, size_t(n));
        else
            for (qsizetype i = 0; i < n; ++i) // overlapping: a run repeats itself
                to[i] = from[i];
        m_outFill += n;
        m_produced += n;
        m_pending -= n;
        if (m_pending == 0)
            m_step = Step::token;
        return;
    }
    case Step::header:
    case Step::done:
    case Step::failed:
        return;
    }
}

bool Decoder::fillInput()
{
    const qsizetype n = m_read(m_in.get(), kInSize);
    if (n < 0)
        fail();
    if (n <= 0)
        return false;
    m_inPos = 0;
    m_inEnd = n;
    return true;
}

int Decoder::inputByte()
{
    if (m_inPos == m_inEnd && !fillInput())
        return -1;
    return static_cast<unsigned char>(m_in[m_inPos++]);
}

bool Decoder::extendLength(qint64& length)
{
    for (;;) {
        const int b = inputByte();
        if (b < 0)
            return false;
        length += b;
        if (length > m_declared)
            return false;
        if (b != 255)
            return true;
    }
}

Decoder::Read memoryReader(QByteArrayView bytes)
{
    return [bytes](char* out, qsizetype length) mutable {
        const qsizetype n = std::min(length, bytes.size());
        if (n > 0)
            std::memcpy(out, bytes.data(), size_t(n));
        bytes = bytes.sliced(n);
        return n;
    };
}

std::optional<QByteArray> decode(QByteArrayView file, qsizetype maxDecodedSize)
{
    Decoder decoder(memoryReader(file), maxDecodedSize);
    QByteArray bytes;
    for (QByteArrayView piece = decoder.next(); !piece.isEmpty(); piece = decoder.next())
        bytes.append(piece);
    if (!decoder.finished())
        return std::nullopt;
    return bytes;
}

} // namespace velmora::MozLz4
