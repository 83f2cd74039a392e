#pragma once

#include <QImage>
#include <QRegion>

namespace velmora::FrameDiff {

// Where two pictures of the same size and format (32 bits a pixel) differ, in tiles of `tile`
// pixels: the changed tiles of each row of tiles, neighbours merged, in pixel coordinates.
// Pictures of different sizes or formats differ everywhere.
QRegion changedTiles(const QImage& before, const QImage& after, int tile);

// A region of device pixels in logical coordinates at a device pixel ratio, each rectangle
// grown to whole logical pixels.
QRegion toLogical(const QRegion& pixels, qreal dpr);

} // namespace velmora::FrameDiff
