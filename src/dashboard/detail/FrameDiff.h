#pragma once

#include <QImage>
#include <QRegion>

namespace velmora::FrameDiff {

// Where two pictures of the same size and format (32 bits a pixel) differ, in tiles of `tile`
// pixels: the changed tiles of each row of tiles, neighbours merged, in pixel coordinates.
// Pictures of different sizes or formats differ everywhere.
QRegion changedTiles(const QImage& before, const QImage& after, int tile);

// The smallest rectangle holding every pixel where two pictures of the same size and format
// (32 bits a pixel) differ; empty when they are the same. Rows are compared from the top and
// from the bottom until one differs, and the rows between only up to the columns already known
// to change. Pictures of different sizes or formats differ everywhere.
QRect changedBounds(const QImage& before, const QImage& after);

} // namespace velmora::FrameDiff
