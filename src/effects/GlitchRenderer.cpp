#include "effects/GlitchRenderer.h"

#include "effects/TileCoverage.h"

#include "effects/AlignedRectFill.h"
#include "effects/EffectColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora::GlitchRenderer {

namespace {

// A ghost outline: the rounded rectangle stroked with the ghost's line width. The straight sides
// are filled as strips centred on the edges and only the corners are stroked, since the raster
// engine strokes wide lines, and fills tall antialiased shapes, slowly. Each corner is stroked on
// its own: the four in one shape make enough spans for the raster engine to split the fill over
// its thread pool and wake it at every frame; apart they never meet, so the pixels are the same.
void paintOutline(QPainter& painter, const GlitchFrame::Ghost& ghost)
{
    const QRectF& r = ghost.rect;
    const double h = ghost.lineWidth / 2;
    const double radius = std::clamp(ghost.cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    // Square corners: the horizontal strips run over the corners and the vertical ones between.
    const double inset = radius > 0 ? radius : -h;
    const double side = radius > 0 ? radius : h;
    for (const QRectF& strip : {QRectF(r.left() + inset, r.top() - h, r.width() - 2 * inset, 2 * h),
                                QRectF(r.left() + inset, r.bottom() - h, r.width() - 2 * inset, 2 * h),
                                QRectF(r.left() - h, r.top() + side, 2 * h, r.height() - 2 * side),
                                QRectF(r.right() - h, r.top() + side, 2 * h, r.height() - 2 * side)})
        AlignedRectFill::fill(painter, strip, ghost.color);
    if (radius <= 0)
        return;
    QPen pen(ghost.color);
    pen.setWidthF(ghost.lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    const double d = 2 * radius;
    const struct
    {
        QPointF corner;
        double start;
    } corners[] = {{r.topLeft(), 180}, {QPointF(r.right() - d, r.top()), 90},
                   {QPointF(r.right() - d, r.bottom() - d), 0}, {QPointF(r.left(), r.bottom() - d), 270}};
    for (const auto& c : corners) {
        QPainterPath arc;
        arc.arcMoveTo(c.corner.x(), c.corner.y(), d, d, c.start);
        arc.arcTo(c.corner.x(), c.corner.y(), d, d, c.start, -90);
        painter.strokePath(arc, pen);
    }
}

} // namespace

int colorBucket(double r, double g, double b)
{
    const double chroma = std::max({r, g, b}) - std::min({r, g, b});
    if (chroma < 0.18)
        return 0;
    if (r >= g && r >= b)
        return g >= b ? 2 : 1;
    if (g >= r && g >= b)
        return r >= b ? 4 : 3;
    return g >= r ? 6 : 5;
}

double edgeFade(const GlitchElement& element, double t)
{
    const double life = element.t1 - element.t0;
    const double window = life <= 0.001 ? 0.0001 : std::min(0.1 * life, 0.04);
    double factor = 1;
    if (element.t1 - t < window)
        factor = (element.t1 - t) / window;
    else if (t - element.t0 < window)
        factor = (t - element.t0) / window;
    return std::clamp(factor, 0.0, 1.0);
}

bool blinkShown(const GlitchElement& element, double t)
{
    if (!(element.blinkFreq > 0))
        return true;
    const double period = 1 / std::max(element.blinkFreq, 0.05);
    return !(std::fmod(element.blinkPhase + t, period) > period * element.blinkOnFraction);
}

GlitchFrame buildFrame(const std::vector<GlitchElement>& elements, double t)
{
    GlitchFrame frame;
    for (const GlitchElement& e : elements) {
        if (!(e.t0 <= t && t <= e.t1) || !blinkShown(e, t))
            continue;
        const double opacity = e.alpha * edgeFade(e, t);
        const QRectF moved = e.rect.translated(e.offset.width(), e.offset.height());
        if (e.kind == GlitchElement::Kind::ghostBorder) {
            frame.ghosts.push_back({moved, e.cornerRadius, e.lineWidth, EffectColor::fromRgb(e.r, e.g, e.b, opacity)});
            continue;
        }
        auto& buckets = e.kind == GlitchElement::Kind::block ? frame.blocks : frame.bands;
        GlitchFrame::Bucket& bucket = buckets[static_cast<std::size_t>(colorBucket(e.r, e.g, e.b))];
        bucket.rects.push_back(moved);
        bucket.r += e.r;
        bucket.g += e.g;
        bucket.b += e.b;
        bucket.opacity += opacity;
        ++bucket.count;
    }
    return frame;
}

void paint(QPainter& painter, const GlitchFrame& frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const GlitchFrame::Ghost& ghost : frame.ghosts)
        paintOutline(painter, ghost);
    painter.setPen(Qt::NoPen);
    for (const auto* buckets : {&frame.blocks, &frame.bands}) {
        for (const GlitchFrame::Bucket& bucket : *buckets) {
            if (bucket.count == 0)
                continue;
            const double n = bucket.count;
            painter.setBrush(EffectColor::fromRgb(bucket.r / n, bucket.g / n, bucket.b / n, bucket.opacity / n));
            painter.drawRects(bucket.rects.data(), static_cast<int>(bucket.rects.size()));
        }
    }
    painter.restore();
}

void addReach(const GlitchFrame& frame, TileCoverage& tiles)
{
    for (const GlitchFrame::Ghost& ghost : frame.ghosts) {
        // Half the line and the antialiasing outside; inside, the rounded corners as well.
        const double out = ghost.lineWidth / 2 + 1;
        const double in = out + std::max(ghost.cornerRadius, 0.0);
        const QRectF r = ghost.rect;
        tiles.add(QRectF(r.left() - out, r.top() - out, r.width() + 2 * out, out + in));
        tiles.add(QRectF(r.left() - out, r.bottom() - in, r.width() + 2 * out, out + in));
        tiles.add(QRectF(r.left() - out, r.top() - out, out + in, r.height() + 2 * out));
        tiles.add(QRectF(r.right() - in, r.top() - out, out + in, r.height() + 2 * out));
    }
    for (const auto* buckets : {&frame.blocks, &frame.bands})
        for (const GlitchFrame::Bucket& bucket : *buckets)
            for (const QRectF& rect : bucket.rects)
                tiles.add(rect.adjusted(-1, -1, 1, 1));
}

void drawElements(QPainter& painter, const std::vector<GlitchElement>& elements, double t)
{
    paint(painter, buildFrame(elements, t));
}

} // namespace velmora::GlitchRenderer
