#include "core/ContentDigest.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>

namespace velmora {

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
    QByteArray block(kBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), kBlockSize);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return digest;
        digest.append(QByteArrayView(block.constData(), n));
    }
}

void ContentDigest::fold(QByteArrayView block)
{
    m_folded = qHashBits(block.data(), size_t(block.size()), m_folded);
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
