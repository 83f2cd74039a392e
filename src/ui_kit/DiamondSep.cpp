#include "ui_kit/DiamondSep.h"

#include "ui_kit/V3Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

DiamondSep::DiamondSep(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(20);
}

QPainterPath DiamondSep::diamondPath(QPointF centre, double radius)
{
    QPainterPath diamond;
    diamond.moveTo(centre.x(), centre.y() - radius);
    diamond.lineTo(centre.x() + radius, centre.y());
    diamond.lineTo(centre.x(), centre.y() + radius);
    diamond.lineTo(centre.x() - radius, centre.y());
    diamond.closeSubpath();
    return diamond;
}

void DiamondSep::paint(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = rect.center();
    painter.fillPath(diamondPath(c, 6), V3Palette::purpleLine());
    QColor clear = V3Palette::purpleFaint();
    clear.setAlpha(0);
    const double lineWidth = std::max(0.0, (rect.width() - 24) / 2);
    const QRectF left(rect.left(), c.y() - 0.5, lineWidth, 1);
    const QRectF right(c.x() + 12, c.y() - 0.5, lineWidth, 1);
    painter.fillRect(left, V3Palette::leadingToTrailing(left, V3Palette::evenStops({clear, V3Palette::purpleFaint()})));
    painter.fillRect(right, V3Palette::leadingToTrailing(right, V3Palette::evenStops({V3Palette::purpleFaint(), clear})));
    painter.restore();
}

void DiamondSep::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()));
}

} // namespace velmora
