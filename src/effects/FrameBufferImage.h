#pragma once

#include "platform/OverlaySurface.h"

#include <QImage>

#include <memory>

namespace velmora {

// A premultiplied picture over a surface's own pixels, holding them for as long as it lives;
// frames drawn into it go to the screen without a copy. Null for a surface that has none.
inline QImage frameBufferImage(const OverlaySurface::FrameBuffer& buffer)
{
    if (!buffer.pixels || buffer.size.isEmpty())
        return {};
    auto* holder = new std::shared_ptr<uchar>(buffer.pixels);
    return QImage(
        buffer.pixels.get(), buffer.size.width(), buffer.size.height(), buffer.bytesPerLine,
        QImage::Format_ARGB32_Premultiplied, [](void* p) { delete static_cast<std::shared_ptr<uchar>*>(p); }, holder);
}

} // namespace velmora
