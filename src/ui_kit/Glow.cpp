#include "ui_kit/Glow.h"

#include "ui_kit/Shadow.h"
#include "ui_kit/V3Palette.h"

namespace velmora {

void paintWithGlow(QPainter& painter, const QRectF& area, double opacity, double radius,
                   const std::function<void(QPainter&)>& draw)
{
    Shadow::paintWithShadow(painter, area, radius, V3Palette::withOpacity(V3Palette::purpleMid(), opacity), QPointF(0, 0),
                            draw);
}

} // namespace velmora
