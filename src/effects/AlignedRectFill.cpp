#include "effects/AlignedRectFill.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora::AlignedRectFill {

namespace {

constexpr int kRowsPerFill = 64;

// One axis of the rectangle in device pixels: partial first pixel, whole middle, partial last.
struct Span
{
    double start;
    double end;

    int firstWhole() const { return static_cast<int>(std::ceil(start)); }
    int lastWhole() const { return static_cast<int>(std::floor(end)); }
};

struct Piece
{
    int from;
    int to; // exclusive
    double coverage;
};

// The pieces of one axis: a partial pixel at each end and the whole pixels between.
int pieces(const Span& s, Piece out[3])
{
    const int first = static_cast<int>(std::floor(s.start));
    const int last = static_cast<int>(std::ceil(s.end));
    if (last - first == 1) {
        out[0] = {first, last, s.end - s.start};
        return 1;
    }
    int n = 0;
    const int wholeFrom = s.firstWhole();
    const int wholeTo = s.lastWhole();
    if (wholeFrom > first)
        out[n++] = {first, wholeFrom, wholeFrom - s.start};
    if (wholeTo > wholeFrom)
        out[n++] = {wholeFrom, wholeTo, 1.0};
    if (last > wholeTo)
        out[n++] = {wholeTo, last, s.end - wholeTo};
    return n;
}

} // namespace

void fill(QPainter& painter, const QRectF& rect, const QColor& color)
{
    // Edges are found in device pixels, so the pixel ratio counts; pixels are then filled under a
    // world transform that undoes the ratio, which is exact only for a whole ratio.
    const QTransform transform = painter.deviceTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    if (transform.type() > QTransform::TxScale || !rect.isValid() || ratio != std::round(ratio) || ratio < 1) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect, color);
        painter.restore();
        return;
    }
    const QRectF device = transform.mapRect(rect);
    if (!std::isfinite(device.left()) || !std::isfinite(device.top()) || !std::isfinite(device.right()) ||
        !std::isfinite(device.bottom()) || device.width() > 1e6 || device.height() > 1e6)
        return;
    Piece xs[3];
    Piece ys[3];
    const int nx = pieces({device.left(), device.right()}, xs);
    const int ny = pieces({device.top(), device.bottom()}, ys);

    painter.save();
    painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double alpha = color.alphaF();
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const double coverage = xs[i].coverage * ys[j].coverage;
            if (coverage <= 0)
                continue;
            QColor c = color;
            c.setAlphaF(static_cast<float>(std::clamp(alpha * coverage, 0.0, 1.0)));
            // Qt hands a fill of many rows to worker threads, whose wake-ups cost more than a
            // thin fill itself: fill in bands of a few dozen rows.
            for (int y = ys[j].from; y < ys[j].to; y += kRowsPerFill)
                painter.fillRect(QRect(xs[i].from, y, xs[i].to - xs[i].from, std::min(kRowsPerFill, ys[j].to - y)), c);
        }
    }
    painter.restore();
}

} // namespace velmora::AlignedRectFill
