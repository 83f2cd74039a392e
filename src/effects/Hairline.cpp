#include "effects/Hairline.h"

#include "effects/PixelBlend.h"

#include <algorithm>
#include <cmath>

namespace velmora::Hairline {

void draw(QImage& image, QPointF a, QPointF b, QRgb colour)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()) || qAlpha(colour) == 0
        || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const bool flat = std::abs(dx) >= std::abs(dy);
    // Along the main axis (u) and across it (v).
    const double u0 = flat ? a.x() : a.y(), v0 = flat ? a.y() : a.x();
    const double du = flat ? dx : dy, dv = flat ? dy : dx;
    if (!(du != 0))
        return;
    const int uSize = flat ? image.width() : image.height();
    const int vSize = flat ? image.height() : image.width();
    // The pixel centres u + 0.5 within [start, end) of the line's span on the main axis.
    const double lo = std::min(u0, u0 + du), hi = std::max(u0, u0 + du);
    const double from = std::clamp(std::ceil(lo - 0.5), 0.0, double(uSize));
    const double to = std::clamp(std::ceil(hi - 0.5), 0.0, double(uSize));
    const int first = static_cast<int>(from), end = static_cast<int>(to);
    if (first >= end)
        return;
    const double slope = dv / du;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto plot = [&](int u, int v, quint32 cover) {
        if (cover == 0 || v < 0 || v >= vSize)
            return;
        auto* pixel = reinterpret_cast<quint32*>(bits + (flat ? v : u) * stride) + (flat ? u : v);
        *pixel = PixelBlend::over(*pixel, colour, cover);
    };
    for (int u = first; u < end; ++u) {
        // Where the line crosses the pixel column's centre, relative to the pixel centres across.
        const double v = std::clamp(v0 + (u + 0.5 - u0) * slope - 0.5, -2.0, double(vSize) + 1);
        const int row = static_cast<int>(v + 2) - 2; // rounded down, v being at least -2
        const auto near = static_cast<quint32>((v - row) * 255 + 0.5);
        plot(u, row, 255 - near);
        plot(u, row + 1, near);
    }
}

} // namespace velmora::Hairline
