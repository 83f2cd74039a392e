#include "dashboard/detail/PaintLayer.h"

#include <QPaintEvent>
#include <QPainter>

namespace velmora {

PaintLayer::PaintLayer(Painter painter, QWidget* parent) : QWidget(parent), m_painter(std::move(painter))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PaintLayer::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    paintOnto(p, event->region());
}

void PaintLayer::paintOnto(QPainter& painter, const QRegion& exposed)
{
    if (m_painter)
        m_painter(painter, exposed);
}

} // namespace velmora
