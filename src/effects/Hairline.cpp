#include "effects/Hairline.h"

#include "effects/PixelBlend.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velmora::Hairline {

namespace {

// The image's pixels and the colour at each coverage, taken once for all the lines of an outline.
class Canvas
{
public:
    Canvas(QImage& image, QRgb colour)
        : m_bits(image.bits())
        , m_stride(image.bytesPerLine())
        , m_width(image.width())
        , m_height(image.height())
        , m_blends(coloursFor(colour))
    {
    }

    void line(QPointF a, QPointF b) const;

private:
    // Steps along u, the main axis: x for a flat line (`Flat`), y for a steep one.
    template<bool Flat>
    void walk(double u0, double v0, double slope, int first, int end) const;
    // The pixel at `p` met with the colour at coverage `a` (1 to 255), as a fill blends it.
    void blend(quint32* p, quint32 a) const { *p = PixelBlend::blendCovered(*p, m_blends[a], a, PixelBlend::Mode::over); }

    uchar* m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
    const quint32* m_blends;

    // The colour at each coverage, kept while the colour stays (a frame's rims share one).
    static const quint32* coloursFor(QRgb colour)
    {
        thread_local PixelBlend::CoverageColours colours;
        return colours.of(colour);
    }
};

template<bool Flat>
void Canvas::walk(double u0, double v0, double slope, int first, int end) const
{
    const int vSize = Flat ? m_height : m_width;
    const auto at = [this](int u, int v) {
        return Flat ? reinterpret_cast<quint32*>(m_bits + v * m_stride) + u : reinterpret_cast<quint32*>(m_bits + u * m_stride) + v;
    };
    for (int u = first; u < end; ++u) {
        // Where the line crosses the centre of step u, relative to the pixel centres across.
        const double v = std::clamp(v0 + (u + 0.5 - u0) * slope - 0.5, -2.0, double(vSize) + 1);
        const int row = static_cast<int>(v + 2) - 2; // rounded down, v being at least -2
        const auto near = static_cast<quint32>((v - row) * 255 + 0.5);
        if (row >= 0 && row + 1 < vSize) {
            if (near != 255)
                blend(at(u, row), 255 - near);
            if (near != 0)
                blend(at(u, row + 1), near);
            continue;
        }
        if (row >= 0 && row < vSize && near != 255)
            blend(at(u, row), 255 - near);
        if (row + 1 >= 0 && row + 1 < vSize && near != 0)
            blend(at(u, row + 1), near);
    }
}

void Canvas::line(QPointF a, QPointF b) const
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const bool flat = std::abs(dx) >= std::abs(dy);
    // Along the main axis (u) and across it (v).
    const double u0 = flat ? a.x() : a.y(), v0 = flat ? a.y() : a.x();
    const double du = flat ? dx : dy, dv = flat ? dy : dx;
    if (!(du != 0))
        return;
    const int uSize = flat ? m_width : m_height;
    // The pixel centres u + 0.5 within [start, end) of the line's span on the main axis.
    const double lo = std::min(u0, u0 + du), hi = std::max(u0, u0 + du);
    const int first = static_cast<int>(std::clamp(std::ceil(lo - 0.5), 0.0, double(uSize)));
    const int end = static_cast<int>(std::clamp(std::ceil(hi - 0.5), 0.0, double(uSize)));
    if (first >= end)
        return;
    if (flat)
        walk<true>(u0, v0, dv / du, first, end);
    else
        walk<false>(u0, v0, dv / du, first, end);
}

bool drawable(const QImage& image, QRgb colour)
{
    return qAlpha(colour) != 0 && image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

void draw(QImage& image, QPointF a, QPointF b, QRgb colour)
{
    if (drawable(image, colour))
        Canvas(image, colour).line(a, b);
}

void drawClosed(QImage& image, const QPointF* points, std::size_t count, const QTransform& transform, QRgb colour)
{
    if (count == 0 || !drawable(image, colour))
        return;
    const Canvas canvas(image, colour);
    QPointF previous = transform.map(points[count - 1]);
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF next = transform.map(points[i]);
        canvas.line(previous, next);
        previous = next;
    }
}

void drawPairs(QImage& image, const QPointF* points, std::size_t count, const QTransform& transform, QRgb colour)
{
    if (!drawable(image, colour))
        return;
    const Canvas canvas(image, colour);
    for (std::size_t i = 0; i + 1 < count; i += 2)
        canvas.line(transform.map(points[i]), transform.map(points[i + 1]));
}

} // namespace velmora::Hairline
