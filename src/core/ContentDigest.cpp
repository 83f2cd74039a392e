#include "core/ContentDigest.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {

namespace {

// Eight independent lanes of an xor-multiply step (each a bijection of its lane, so one changed
// word always changes its lane), mixed at the end of the block: a block hashes at memory speed.
// Not a defence against someone forging a file: it tells apart files that changed by accident
// or by another program's ordinary write.
constexpr quint64 kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr int kLanes = 8;

quint64 word(const char* p)
{
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

quint64 mix(quint64 h)
{
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime1;
    h ^= h >> 32;
    return h;
}

// `size` is a multiple of 8 words.
quint64 hashBlock(const char* p, qsizetype size, quint64 seed)
{
    // Spelled out, so that the lanes stay in registers.
    quint64 a0 = seed + kPrime2, a1 = seed + 2 * kPrime2, a2 = seed + 3 * kPrime2, a3 = seed + 4 * kPrime2;
    quint64 a4 = seed + 5 * kPrime2, a5 = seed + 6 * kPrime2, a6 = seed + 7 * kPrime2, a7 = seed + 8 * kPrime2;
    for (qsizetype i = 0; i < size; i += 8 * kLanes) {
        a0 = (a0 ^ word(p + i)) * kPrime1;
        a1 = (a1 ^ word(p + i + 8)) * kPrime1;
        a2 = (a2 ^ word(p + i + 16)) * kPrime1;
        a3 = (a3 ^ word(p + i + 24)) * kPrime1;
        a4 = (a4 ^ word(p + i + 32)) * kPrime1;
        a5 = (a5 ^ word(p + i + 40)) * kPrime1;
        a6 = (a6 ^ word(p + i + 48)) * kPrime1;
        a7 = (a7 ^ word(p + i + 56)) * kPrime1;
    }
    quint64 h = seed;
    int shift = 1;
    for (const quint64 lane : {a0, a1, a2, a3, a4, a5, a6, a7}) {
        h = mix(h ^ std::rotl(lane, shift));
        shift += 8;
    }
    return h;
}

static_assert(ContentDigest::kBlockSize % (8 * kLanes) == 0);

} // namespace

ContentDigest ContentDigest::of(QByteArrayView bytes)
{
    ContentDigest digest;
    digest.append(bytes);
    return digest;
}

std::optional<ContentDigest> ContentDigest::ofFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    ContentDigest digest;
    // A block is folded straight from the buffer once the next read shows that more follows.
    QByteArray block(kBlockSize, Qt::Uninitialized);
    QByteArray next(kBlockSize, Qt::Uninitialized);
    qint64 held = 0;
    for (;;) {
        qint64 n = 0;
        while (n < kBlockSize) {
            const qint64 got = file.read(next.data() + n, kBlockSize - n);
            if (got < 0)
                return std::nullopt;
            if (got == 0)
                break;
            n += got;
        }
        if (n == 0) {
            digest.append(QByteArrayView(block.constData(), held));
            return digest;
        }
        if (held == kBlockSize && digest.m_open.isEmpty())
            digest.fold(block);
        else
            digest.append(QByteArrayView(block.constData(), held));
        block.swap(next);
        held = n;
    }
}

void ContentDigest::fold(QByteArrayView block)
{
    m_folded = hashBlock(block.data(), block.size(), m_folded);
    ++m_foldedBlocks;
}

void ContentDigest::append(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_open.size() == kBlockSize) {
            fold(m_open);
            m_open.truncate(0);
        }
        // A whole block with more to follow is folded straight from the input.
        if (m_open.isEmpty() && bytes.size() > kBlockSize) {
            fold(bytes.first(kBlockSize));
            bytes = bytes.sliced(kBlockSize);
            continue;
        }
        const qsizetype take = std::min(kBlockSize - m_open.size(), bytes.size());
        m_open.append(bytes.first(take));
        bytes = bytes.sliced(take);
    }
}

bool ContentDigest::chop(qsizetype count)
{
    if (count < 0 || count > m_open.size())
        return false;
    m_open.chop(count);
    return true;
}

} // namespace velmora
