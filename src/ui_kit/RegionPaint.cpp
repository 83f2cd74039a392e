#include "ui_kit/RegionPaint.h"

#include <QPainter>

namespace velmora {

void paintByRects(QPainter& painter, const QRegion& exposed, const std::function<void()>& paint)
{
    painter.save();
    for (const QRect& r : exposed) {
        painter.setClipRect(r);
        paint();
    }
    painter.restore();
}

} // namespace velmora
