#include "effects/TentacleEnhance.h"

#include "effects/CoverageFill.h"
#include "effects/EffectColor.h"
#include "effects/Hairline.h"
#include "effects/TentacleRenderFrame.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora::TentacleEnhance {

double rimOpacity(double seconds, double strength)
{
    const double t = std::isfinite(seconds) ? seconds : 0.0;
    const double s = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
    return s * (0.3 + 0.1 * std::sin(t * 1.3));
}

void apply(QPainter& painter, const TentacleRenderFrame& frame, double seconds, double strength, const ColorHSB& color)
{
    const double opacity = rimOpacity(seconds, strength);
    if (!(opacity > 0) || frame.chainFrames.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A hairline: the raster engine draws lines up to 1 pt wide on its fast path.
    QPen rim(EffectColor::fromHsb(color.hue, std::max(color.saturation - 0.4, 0.0), std::min(color.brightness + 0.25, 1.0), opacity));
    rim.setWidthF(1);
    painter.setPen(rim);
    if (QImage* image = CoverageFill::plainTarget(painter)) {
        // Straight into the image. Scaled to a pixel or less, the rim is the raster engine's
        // thinnest line, fainter by the scale; scaled up, each outline's rim is one shape of
        // bands as wide as the pen, blended once.
        const QTransform toPixels = painter.deviceTransform();
        const double scale = toPixels.m11();
        QColor colour = rim.color();
        if (scale < 1)
            colour.setAlphaF(static_cast<float>(colour.alphaF() * scale));
        const QRgb premultiplied = qPremultiply(colour.rgba());
        thread_local CoverageFill fill;
        for (const TentacleRenderChain& part : frame.chainFrames) {
            const std::vector<QPointF>& o = part.outline;
            if (o.size() < 2)
                continue;
            // A body whose outline folds across it gets its rim along the pieces that bound it.
            const std::vector<QPointF>& rim = part.rim;
            if (scale <= 1) {
                if (rim.empty())
                    Hairline::drawClosed(*image, o.data(), o.size(), toPixels, premultiplied);
                else
                    Hairline::drawPairs(*image, rim.data(), rim.size(), toPixels, premultiplied);
                continue;
            }
            fill.begin(image->size());
            if (rim.empty()) {
                QPointF previous = toPixels.map(o.back());
                for (const QPointF& p : o) {
                    const QPointF next = toPixels.map(p);
                    fill.addLine(previous, next, scale);
                    previous = next;
                }
            } else {
                for (std::size_t i = 0; i + 1 < rim.size(); i += 2)
                    fill.addLine(toPixels.map(rim[i]), toPixels.map(rim[i + 1]), scale);
            }
            fill.fill(*image, premultiplied);
        }
    } else {
        // Pieces of a rim end where the outline folds, without caps, as the bands above end.
        QPen pieces = rim;
        pieces.setCapStyle(Qt::FlatCap);
        for (const TentacleRenderChain& part : frame.chainFrames) {
            if (part.rim.empty()) {
                painter.setPen(rim);
                painter.drawPolygon(part.outline.data(), static_cast<int>(part.outline.size()));
            } else {
                painter.setPen(pieces);
                painter.drawLines(part.rim.data(), static_cast<int>(part.rim.size() / 2));
            }
        }
    }
    painter.restore();
}

} // namespace velmora::TentacleEnhance
