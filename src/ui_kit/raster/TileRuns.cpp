#include "ui_kit/raster/TileRuns.h"

#include <QRectF>

namespace velmora::TileRuns {

QRegion toLogical(const QRegion& pixels, qreal dpr)
{
    if (dpr == 1 || !(dpr > 0))
        return pixels;
    QRegion logical;
    for (const QRect& r : pixels)
        logical += QRectF(QPointF(r.topLeft()) / dpr, QSizeF(r.size()) / dpr).toAlignedRect();
    return logical;
}

} // namespace velmora::TileRuns
