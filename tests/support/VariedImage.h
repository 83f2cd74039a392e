#pragma once

#include <QImage>
#include <QRgb>

#include <cstdint>

namespace velmora::test {

// A premultiplied picture whose pixels all differ, opacities included, the same for a seed:
// under a drawing, any pixel written where it should not be, or blended the wrong way, shows.
inline QImage variedImage(QSize size, std::uint64_t seed = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::uint64_t state = seed;
    const auto next = [&state](std::uint64_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % n);
    };
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int a = next(256);
            const auto channel = [&] { return next(static_cast<std::uint64_t>(a) + 1); };
            image.setPixel(x, y, qRgba(channel(), channel(), channel(), a));
        }
    return image;
}

} // namespace velmora::test
