#include "ui_kit/raster/BandedImageDraw.h"

#include <QImage>
#include <QPainter>

namespace velmora::BandedImageDraw {

void draw(QPainter& painter, const QRectF& target, const QImage& image, const QRect& source)
{
    const QTransform toDevice = painter.deviceTransform();
    const QRect rows = toDevice.mapRect(target).toAlignedRect();
    if (toDevice.type() > QTransform::TxScale || !toDevice.isInvertible() || rows.height() <= kBandRows) {
        painter.drawImage(target, image, QRectF(source));
        return;
    }
    // The world transform under which the painter's coordinates are device pixels (the painter's
    // view transform and pixel ratio come after it).
    const QTransform world = painter.worldTransform();
    const QTransform toPixels = (world.inverted() * toDevice).inverted();
    for (int top = rows.top(); top <= rows.bottom(); top += kBandRows) {
        painter.save();
        painter.setWorldTransform(toPixels);
        painter.setClipRect(QRect(rows.left(), top, rows.width(), kBandRows),
                            painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.setWorldTransform(world);
        painter.drawImage(target, image, QRectF(source));
        painter.restore();
    }
}

} // namespace velmora::BandedImageDraw
