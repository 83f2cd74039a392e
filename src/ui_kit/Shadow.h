#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace velmora {

// Soft shadows and glows: a shape's alpha blurred and coloured, as the kit's glow and drop
// shadows need. Meant for cached layers, not for every frame.
namespace Shadow {

// The alpha of `source` blurred by a Gaussian of `sigma` device pixels, coloured `color`
// (its opacity included); same size and pixel ratio as `source`.
QImage blurredAlpha(const QImage& source, double sigma, const QColor& color);

// Draws what `draw` paints inside `area` (logical coordinates of the painter), with a shadow
// of `color` blurred by `radius` points and moved by `offset` behind it.
void paintWithShadow(QPainter& painter, const QRectF& area, double radius, const QColor& color, QPointF offset,
                     const std::function<void(QPainter&)>& draw);

// Only the shadow of what `draw` paints, without the shape itself.
void paintShadowOnly(QPainter& painter, const QRectF& area, double radius, const QColor& color, QPointF offset,
                     const std::function<void(QPainter&)>& draw);

} // namespace Shadow

} // namespace velmora
