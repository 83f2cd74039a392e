#include "effects/GlitchRenderer.h"

#include "effects/EffectColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora::GlitchRenderer {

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
    for (auto* buckets : {&frame.blocks, &frame.bands})
        for (GlitchFrame::Bucket& bucket : *buckets)
            bucket.path.setFillRule(Qt::WindingFill);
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
        bucket.path.addRect(moved);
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
    for (const GlitchFrame::Ghost& ghost : frame.ghosts) {
        QPen pen(ghost.color);
        pen.setWidthF(ghost.lineWidth);
        painter.setPen(pen);
        painter.drawRoundedRect(ghost.rect, ghost.cornerRadius, ghost.cornerRadius);
    }
    painter.setPen(Qt::NoPen);
    for (const auto* buckets : {&frame.blocks, &frame.bands}) {
        for (const GlitchFrame::Bucket& bucket : *buckets) {
            if (bucket.count == 0)
                continue;
            const double n = bucket.count;
            painter.fillPath(bucket.path, EffectColor::fromRgb(bucket.r / n, bucket.g / n, bucket.b / n, bucket.opacity / n));
        }
    }
    painter.restore();
}

void drawElements(QPainter& painter, const std::vector<GlitchElement>& elements, double t)
{
    paint(painter, buildFrame(elements, t));
}

} // namespace velmora::GlitchRenderer
