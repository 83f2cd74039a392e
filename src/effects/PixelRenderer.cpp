#include "effects/PixelRenderer.h"

#include "effects/EffectColor.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/raster/TileCoverage.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora::PixelRenderer {

namespace {

constexpr double kGlowRadius = 3.5;
constexpr double kGlowMargin = 7; // about twice the blur radius

// A square of that side, blurred and coloured, with kGlowMargin around it. Sides are cached in
// quarter points; the cache lives on the main thread for the life of the process.
const QImage& glowSprite(double side, const QColor& color, qreal dpr)
{
    static QHash<QString, QImage> cache;
    const double quantised = std::round(std::clamp(side, 0.0, 64.0) * 4) / 4;
    const QString key = QStringLiteral("%1/%2/%3").arg(quantised).arg(color.rgba()).arg(dpr);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const double extent = quantised + 2 * kGlowMargin;
    QImage shape(QSize(int(std::ceil(extent * dpr)), int(std::ceil(extent * dpr))), QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(dpr);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(kGlowMargin, kGlowMargin, quantised, quantised), Qt::black);
    }
    // The blur radius is taken as about two Gaussian sigmas, as the kit's glows do.
    return *cache.insert(key, Shadow::blurredAlpha(shape, kGlowRadius / 2 * dpr, color));
}

} // namespace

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
    for (const PixelParticle& particle : pixels) {
        if (particle.t0 > progress || !blinkShown(particle, time))
            continue;
        const double half = particle.size / 2;
        const QRectF square(particle.position.x() - half, particle.position.y() - half, particle.size, particle.size);
        PixelFrame::Bucket& bucket = frame.buckets[static_cast<std::size_t>(hueBucket(particle.hueShift))];
        bucket.squares.push_back(square);
        bucket.alphaSum += particle.alpha;
        bucket.satSum += particle.satBoost;
        ++bucket.count;
        ++frame.drawn;
        if (glow && frame.drawn <= kGlowLimit)
            frame.glowSquares.push_back(square.adjusted(-1, -1, 1, 1));
    }
    frame.glowDrawn = glow && frame.drawn <= kGlowLimit;
    return frame;
}

void paint(QPainter& painter, const PixelFrame& frame, SanSettings::ThemeColor color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (frame.glowDrawn) {
        const ColorRGBA primary = SanSettings::primaryRGB(color);
        const QColor glowColor = EffectColor::fromRgb(primary.red, primary.green, primary.blue, 0.45 * 0.9);
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        for (const QRectF& square : frame.glowSquares) {
            const QImage& sprite = glowSprite(square.width(), glowColor, dpr);
            painter.drawImage(square.topLeft() - QPointF(kGlowMargin, kGlowMargin), sprite);
        }
    }
    const ColorHSB hsb = SanSettings::themeColorHSB(color);
    for (std::size_t i = 0; i < frame.buckets.size(); ++i) {
        const PixelFrame::Bucket& bucket = frame.buckets[i];
        if (bucket.count == 0)
            continue;
        const double hue = hsb.hue + (static_cast<double>(i) + 0.5) / 6 * 0.1 - 0.05;
        const double saturation = std::clamp(hsb.saturation + bucket.satSum / bucket.count, 0.0, 1.0);
        painter.setBrush(EffectColor::fromHsb(hue, saturation, hsb.brightness, bucket.alphaSum / bucket.count));
        painter.drawRects(bucket.squares.data(), static_cast<int>(bucket.squares.size()));
    }
    painter.restore();
}

void addReach(const PixelFrame& frame, TileCoverage& tiles)
{
    for (const PixelFrame::Bucket& bucket : frame.buckets)
        for (const QRectF& square : bucket.squares)
            tiles.add(square.adjusted(-1, -1, 1, 1));
    if (frame.glowDrawn)
        for (const QRectF& square : frame.glowSquares)
            tiles.add(square.adjusted(-kGlowMargin - 1, -kGlowMargin - 1, kGlowMargin + 1, kGlowMargin + 1));
}

void drawPixels(QPainter& painter, const std::vector<PixelParticle>& pixels, bool glow, SanSettings::ThemeColor color,
                double progress, double time)
{
    paint(painter, buildFrame(pixels, glow, progress, time), color);
}

} // namespace velmora::PixelRenderer
