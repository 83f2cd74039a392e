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

void DiamondSep::paint(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = rect.center();
    QPainterPath diamond;
    diamond.moveTo(c.x(), c.y() - 6);
    diamond.lineTo(c.x() + 6, c.y());
    diamond.lineTo(c.x(), c.y() + 6);
    diamond.lineTo(c.x() - 6, c.y());
    diamond.closeSubpath();
    painter.fillPath(diamond, V3Palette::purpleLine());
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
