#include "ui_kit/Shadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::Shadow {

namespace {

// One running-sum box blur pass over rows (or columns) of a float plane.
void boxPass(std::vector<float>& plane, int width, int height, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<float> line(static_cast<size_t>(length));
    const float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? plane[size_t(l) * size_t(width) + size_t(i)]
                              : plane[size_t(i) * size_t(width) + size_t(l)];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0.0f;
        for (int i = 0; i < length; ++i) {
            at(i) = sum * scale;
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0)
                sum -= line[size_t(out)];
            if (in < length)
                sum += line[size_t(in)];
        }
    }
}

} // namespace

QImage blurredAlpha(const QImage& source, double sigma, const QColor& color)
{
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width();
    const int h = src.height();
    std::vector<float> plane(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            plane[size_t(y) * size_t(w) + size_t(x)] = float(qAlpha(row[x])) / 255.0f;
    }
    // Three box passes approximate a Gaussian; the box radius follows from sigma.
    const double s = std::isfinite(sigma) ? std::clamp(sigma, 0.0, 200.0) : 0.0;
    const int r = int(std::lround(std::sqrt(12.0 * s * s / 3.0 + 1.0) / 2.0 - 0.5));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(plane, w, h, r, true);
        boxPass(plane, w, h, r, false);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(source.devicePixelRatio());
    const float ca = float(color.alphaF());
    const float cr = float(color.redF()), cg = float(color.greenF()), cb = float(color.blueF());
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(plane[size_t(y) * size_t(w) + size_t(x)] * ca, 0.0f, 1.0f);
            row[x] = qRgba(int(std::lround(cr * a * 255)), int(std::lround(cg * a * 255)), int(std::lround(cb * a * 255)),
                           int(std::lround(a * 255)));
        }
    }
    return out;
}

namespace {

void paintShadowImpl(QPainter& painter, const QRectF& area, double radius, const QColor& color, QPointF offset,
                     const std::function<void(QPainter&)>& draw, bool withShape)
{
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double margin = std::ceil(std::max(0.0, radius) * 1.5 + 1);
    const QRectF padded = area.adjusted(-margin, -margin, margin, margin);
    const QSize px(int(std::ceil(padded.width() * dpr)), int(std::ceil(padded.height() * dpr)));
    if (px.isEmpty())
        return;
    QImage shape(px, QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(dpr);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-padded.topLeft());
        draw(p);
    }
    // A shadow radius is taken as about two Gaussian sigmas.
    const QImage shadow = blurredAlpha(shape, radius / 2.0 * dpr, color);
    painter.drawImage(padded.topLeft() + offset, shadow);
    if (withShape)
        painter.drawImage(padded.topLeft(), shape);
}

} // namespace

void paintWithShadow(QPainter& painter, const QRectF& area, double radius, const QColor& color, QPointF offset,
                     const std::function<void(QPainter&)>& draw)
{
    paintShadowImpl(painter, area, radius, color, offset, draw, true);
}

void paintShadowOnly(QPainter& painter, const QRectF& area, double radius, const QColor& color, QPointF offset,
                     const std::function<void(QPainter&)>& draw)
{
    paintShadowImpl(painter, area, radius, color, offset, draw, false);
}

} // namespace velmora::Shadow
