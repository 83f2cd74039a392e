#include "platform/linux/MozLz4.h"

#include <lz4.h>

#include <climits>
#include <cstring>

namespace velmora::MozLz4 {
namespace {
constexpr char kMagic[8] = {'m', 'o', 'z', 'L', 'z', '4', '0', '\0'};
constexpr qsizetype kHeaderSize = 12;
} // namespace

std::optional<QByteArray> decode(QByteArrayView file, qsizetype maxDecodedSize)
{
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + sizeof kMagic;
    const quint32 declared = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    const qsizetype blockSize = file.size() - kHeaderSize;
    if (qsizetype(declared) > maxDecodedSize || declared > quint32(INT_MAX) || blockSize > INT_MAX)
        return std::nullopt;

    QByteArray out(qsizetype(declared), Qt::Uninitialized);
    const int written = LZ4_decompress_safe(file.data() + kHeaderSize, out.data(), int(blockSize), int(declared));
    if (written < 0 || quint32(written) != declared)
        return std::nullopt;
    return out;
}

} // namespace velmora::MozLz4
