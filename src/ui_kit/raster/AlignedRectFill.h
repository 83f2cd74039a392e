#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace velmora::AlignedRectFill {

// Fills an axis-aligned rectangle with antialiased edges, as an antialiased fill would, but as
// up to nine plain fills: the raster engine's antialiased fill costs about a microsecond per
// scanline, which tall thin shapes (a full-height outline edge) feel. Under a rotating or
// shearing transform it falls back to the painter's own antialiased fill.
void fill(QPainter& painter, const QRectF& rect, const QColor& color);

} // namespace velmora::AlignedRectFill
