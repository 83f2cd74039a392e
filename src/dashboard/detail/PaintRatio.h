#pragma once

#include <QPainter>

#include <cmath>

namespace velmora {

// Device pixels per point of what a painter paints on, taken before any transform of the
// caller's own: the window's ratio on screen, the target picture's in QWidget::render.
inline qreal paintRatio(const QPainter& painter)
{
    const qreal ratio = std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12());
    return ratio > 0 ? ratio : 1;
}

} // namespace velmora
