#include "settings/detail/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

RoundedPanel::RoundedPanel(double radius, ColorFor fill, ColorFor stroke, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(std::move(fill))
    , m_stroke(std::move(stroke))
{
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF box = m_stroke ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    shape.addRoundedRect(box, m_radius, m_radius);
    painter.fillPath(shape, m_fill(this));
    if (m_stroke)
        painter.strokePath(shape, QPen(m_stroke(this), 1));
}

} // namespace velmora
