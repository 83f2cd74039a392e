#include "effects/Hairline.h"

#include "effects/PixelBlend.h"

#include <algorithm>
#include <cmath>

namespace velmora::Hairline {

namespace {

// Steps along u, the main axis: x for a flat line (`Flat`), y for a steep one.
template<bool Flat>
void walk(QImage& image, double u0, double v0, double slope, int first, int end, QRgb colour)
{
    const int vSize = Flat ? image.height() : image.width();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto at = [&](int u, int v) {
        return Flat ? reinterpret_cast<quint32*>(bits + v * stride) + u : reinterpret_cast<quint32*>(bits + u * stride) + v;
    };
    for (int u = first; u < end; ++u) {
        // Where the line crosses the centre of step u, relative to the pixel centres across.
        const double v = std::clamp(v0 + (u + 0.5 - u0) * slope - 0.5, -2.0, double(vSize) + 1);
        const int row = static_cast<int>(v + 2) - 2; // rounded down, v being at least -2
        const auto near = static_cast<quint32>((v - row) * 255 + 0.5);
        if (row >= 0 && row + 1 < vSize) {
            quint32* p = at(u, row);
            if (near != 255)
                *p = PixelBlend::over(*p, colour, 255 - near);
            quint32* q = at(u, row + 1);
            if (near != 0)
                *q = PixelBlend::over(*q, colour, near);
            continue;
        }
        if (row >= 0 && row < vSize && near != 255) {
            quint32* p = at(u, row);
            *p = PixelBlend::over(*p, colour, 255 - near);
        }
        if (row + 1 >= 0 && row + 1 < vSize && near != 0) {
            quint32* q = at(u, row + 1);
            *q = PixelBlend::over(*q, colour, near);
        }
    }
}

} // namespace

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
    // The pixel centres u + 0.5 within [start, end) of the line's span on the main axis.
    const double lo = std::min(u0, u0 + du), hi = std::max(u0, u0 + du);
    const int first = static_cast<int>(std::clamp(std::ceil(lo - 0.5), 0.0, double(uSize)));
    const int end = static_cast<int>(std::clamp(std::ceil(hi - 0.5), 0.0, double(uSize)));
    if (first >= end)
        return;
    if (flat)
        walk<true>(image, u0, v0, dv / du, first, end, colour);
    else
        walk<false>(image, u0, v0, dv / du, first, end, colour);
}

} // namespace velmora::Hairline
