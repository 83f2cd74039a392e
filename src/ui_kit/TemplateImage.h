#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QSvgRenderer;

namespace velmora {

// Draws vector artwork as a single-colour template (its alpha is the shape) or colour-multiplied.
// Renders are kept in QPixmapCache by resource, size, pixel ratio and colour.
namespace TemplateImage {

// Template: the artwork's shape in `color`; Multiply: its colours times `color`; AsDrawn: its own colours.
enum class Mode { Template, Multiply, AsDrawn };

void paint(QPainter& painter, QSvgRenderer& renderer, const QString& cacheId, const QRectF& target, const QColor& color,
           Mode mode = Mode::Template);

} // namespace TemplateImage

} // namespace velmora
