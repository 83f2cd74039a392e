#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace velmora {

// Mozilla's LZ4 file framing ("mozLz40\0", the decoded size as a little-endian u32, then one
// LZ4 block), as Firefox writes its session files.
namespace MozLz4 {

// Session files of heavy users reach tens of MiB; anything larger is refused unread.
inline constexpr qsizetype kMaxDecodedSize = 64 * 1024 * 1024;

// The decoded bytes, or none when the magic is wrong, the declared size is over `maxDecodedSize`,
// or the block does not decode to exactly the declared size.
std::optional<QByteArray> decode(QByteArrayView file, qsizetype maxDecodedSize = kMaxDecodedSize);

} // namespace MozLz4
} // namespace velmora
