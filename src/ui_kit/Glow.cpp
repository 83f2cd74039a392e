#include "ui_kit/Glow.h"

#include "ui_kit/Shadow.h"
#include "ui_kit/V3Palette.h"

namespace velmora {

void paintWithGlow(QPainter& painter, const QRectF& area, double opacity, double radius,
                   const std::function<void(QPainter&)>& draw)
{
    paintWithGlow(painter, area, V3Palette::withOpacity(V3Palette::purpleMid(), opacity), radius, draw);
}

void paintWithGlow(QPainter& painter, const QRectF& area, const QColor& color, double radius,
                   const std::function<void(QPainter&)>& draw)
{
    Shadow::paintWithShadow(painter, area, radius, color, QPointF(0, 0), draw);
}

} // namespace velmora
