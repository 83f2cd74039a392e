#include "ui_kit/V3Starfield.h"

#include "ui_kit/V3Palette.h"

#include <QPainter>

namespace velmora::V3Starfield {

const QList<Star>& stars()
{
    static const QList<Star> table = {
        {0.13, 0.17, 1.5, 0.6}, {0.71, 0.33, 1.0, 0.5}, {0.47, 0.81, 1.0, 0.55}, {0.83, 0.12, 1.0, 0.4},
        {0.19, 0.88, 1.5, 0.55}, {0.91, 0.67, 2.0, 0.45}, {0.05, 0.47, 1.0, 0.4}, {0.56, 0.50, 1.5, 0.3},
        {0.35, 0.65, 1.0, 0.4}, {0.65, 0.22, 1.0, 0.4},
    };
    return table;
}

void paint(QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Star& s : stars()) {
        painter.setBrush(V3Palette::withOpacity(V3Palette::purpleLight(), s.opacity));
        const QPointF c(area.left() + s.x * area.width(), area.top() + s.y * area.height());
        painter.drawEllipse(c, s.radius, s.radius);
    }
    painter.restore();
}

} // namespace velmora::V3Starfield
