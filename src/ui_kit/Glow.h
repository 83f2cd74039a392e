#pragma once

#include <QColor>
#include <QRectF>

#include <functional>

class QPainter;

namespace velmora {

// The kit's purple glow: a shadow of purpleMid at an opacity with a blur radius, no offset.
void paintWithGlow(QPainter& painter, const QRectF& area, double opacity, double radius,
                   const std::function<void(QPainter&)>& draw);

// A glow of another colour (its opacity included): a shadow of `color` with a blur radius, no offset.
void paintWithGlow(QPainter& painter, const QRectF& area, const QColor& color, double radius,
                   const std::function<void(QPainter&)>& draw);

} // namespace velmora
