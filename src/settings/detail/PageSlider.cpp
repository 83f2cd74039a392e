#include "settings/detail/PageSlider.h"

#include <QWheelEvent>

namespace velmora {

PageSlider::PageSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus); // not the wheel
}

void PageSlider::wheelEvent(QWheelEvent* event)
{
    event->ignore(); // on to the page
}

} // namespace velmora
