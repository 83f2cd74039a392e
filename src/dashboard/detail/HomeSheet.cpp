#include "dashboard/detail/HomeSheet.h"

#include <QPaintEvent>
#include <QPainter>

namespace velmora {

HomeSheet::HomeSheet(Painter painter, std::function<void()> resized, QWidget* parent)
    : QWidget(parent), m_painter(std::move(painter)), m_resized(std::move(resized))
{
    // The backdrop is opaque: nothing under the sheet needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HomeSheet::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (m_painter)
        m_painter(p, event->region());
}

void HomeSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_resized)
        m_resized();
}

} // namespace velmora
