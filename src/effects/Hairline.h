#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>

#include <cstddef>

class QTransform;

namespace velmora {

// The thinnest antialiased line, blended straight into a premultiplied image as the raster engine
// draws lines of a pixel or less: at each pixel step along the line's main axis, one pixel's
// worth of colour shared between the two pixels nearest to it.
namespace Hairline {

// The line from `a` to `b` in the image's pixels, in `colour` (premultiplied). Each step covers
// the pixel centres from the line's start up to, not including, its end, so that lines joined end
// to end draw their shared point once. Parts outside the image, and lines with a point that is
// not a number, are left out.
void draw(QImage& image, QPointF a, QPointF b, QRgb colour);

// The closed outline through `count` points, mapped through `transform` into the image's
// pixels: a line, as `draw` draws it, from each point to the next and from the last to the
// first.
void drawClosed(QImage& image, const QPointF* points, std::size_t count, const QTransform& transform, QRgb colour);

// The lines from point 2i to point 2i + 1 of `count` points, mapped through `transform` into the
// image's pixels, each as `draw` draws it.
void drawPairs(QImage& image, const QPointF* points, std::size_t count, const QTransform& transform, QRgb colour);

} // namespace Hairline
} // namespace velmora
