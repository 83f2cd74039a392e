#include "effects/PixelRenderer.h"

#include "effects/EffectColor.h"
#include "ui_kit/Shadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora::PixelRenderer {

int hueBucket(double hueShift)
{
    const double b = std::floor((hueShift + 0.05) / 0.1 * 6);
    if (!(b > 0))
        return 0;
    return b >= 5 ? 5 : static_cast<int>(b);
}

bool blinkShown(const PixelParticle& particle, double time)
{
    if (!(time >= 5))
        return true;
    const double period = 1 / std::max(particle.blinkFreq, 0.01);
    return !(std::fmod(particle.blinkPhase + time - 5, period) > period * particle.blinkOnFraction);
}

PixelFrame buildFrame(const std::vector<PixelParticle>& pixels, bool glow, double progress, double time)
{
    PixelFrame frame;
    for (PixelFrame::Bucket& bucket : frame.buckets)
        bucket.path.setFillRule(Qt::WindingFill);
    frame.glowPath.setFillRule(Qt::WindingFill);
    for (const PixelParticle& particle : pixels) {
        if (particle.t0 > progress || !blinkShown(particle, time))
            continue;
        const double half = particle.size / 2;
        const QRectF square(particle.position.x() - half, particle.position.y() - half, particle.size, particle.size);
        PixelFrame::Bucket& bucket = frame.buckets[static_cast<std::size_t>(hueBucket(particle.hueShift))];
        bucket.path.addRect(square);
        bucket.alphaSum += particle.alpha;
        bucket.satSum += particle.satBoost;
        ++bucket.count;
        ++frame.drawn;
        if (glow && frame.drawn <= kGlowLimit)
            frame.glowPath.addRect(square.adjusted(-1, -1, 1, 1));
    }
    frame.glowDrawn = glow && frame.drawn <= kGlowLimit;
    return frame;
}

void paint(QPainter& painter, const PixelFrame& frame, SanSettings::ThemeColor color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (frame.glowDrawn && !frame.glowPath.isEmpty()) {
        const ColorRGBA primary = SanSettings::primaryRGB(color);
        const QColor glowColor = EffectColor::fromRgb(primary.red, primary.green, primary.blue, 0.45 * 0.9);
        const QPainterPath& path = frame.glowPath;
        Shadow::paintShadowOnly(painter, path.boundingRect(), 3.5, glowColor, QPointF(0, 0),
                                [&path](QPainter& p) { p.fillPath(path, Qt::black); });
    }
    const ColorHSB hsb = SanSettings::themeColorHSB(color);
    for (std::size_t i = 0; i < frame.buckets.size(); ++i) {
        const PixelFrame::Bucket& bucket = frame.buckets[i];
        if (bucket.count == 0)
            continue;
        const double hue = hsb.hue + (static_cast<double>(i) + 0.5) / 6 * 0.1 - 0.05;
        const double saturation = std::clamp(hsb.saturation + bucket.satSum / bucket.count, 0.0, 1.0);
        painter.fillPath(bucket.path, EffectColor::fromHsb(hue, saturation, hsb.brightness, bucket.alphaSum / bucket.count));
    }
    painter.restore();
}

void drawPixels(QPainter& painter, const std::vector<PixelParticle>& pixels, bool glow, SanSettings::ThemeColor color,
                double progress, double time)
{
    paint(painter, buildFrame(pixels, glow, progress, time), color);
}

} // namespace velmora::PixelRenderer
