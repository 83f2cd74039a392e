#pragma once

#include <QRegion>

#include <functional>

class QPainter;

namespace velmora {

// Runs `paint` once for each rectangle of `exposed` (in the painter's current coordinates),
// with the painter clipped to that rectangle alone; an empty region paints nothing. The
// painter's clip is left as it was. Clipped to a region of several rectangles
// the raster engine blends an image line by line through its span path, which hands every
// tall blend to its worker threads and wakes them each time; clipped to one rectangle it blends
// the image itself. Used for the cached layers a repaint of part of a widget copies.
void paintByRects(QPainter& painter, const QRegion& exposed, const std::function<void()>& paint);

} // namespace velmora
