#pragma once

#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <vector>

namespace velmora {

// The square tiles of an area that some rectangles touch, as runs along each tile row. A frame
// repaints, clears and hands to the X server only what its drawing can reach: the union of
// many small shapes is kept coarse so that it stays a short list of rectangles.
class TileCoverage final
{
public:
    // An area of `size` (nothing outside it counts) cut into tiles of `tile` units.
    TileCoverage(QSize size, int tile);

    // Marks every tile the rectangle touches (a rectangle of no area touches none).
    void add(const QRectF& rect);
    bool isEmpty() const { return m_empty; }

    // Runs of touched tiles, row by row from the top and left to right in a row, clipped to
    // the area.
    std::vector<QRect> runs() const;
    // The same runs as a region. Rows one under the other stay separate rectangles, however
    // alike, so a fill of one never spans more than a tile's height: the raster engine hands
    // tall fills to its worker threads, which wake several threads for a few rows of pixels.
    QRegion region() const;

private:
    QSize m_size;
    int m_tile;
    int m_columns;
    int m_rows;
    // 1 / m_tile where that is exact (a power of two), else 0.
    double m_inverse;
    std::vector<char> m_touched;
    bool m_empty = true;
};

} // namespace velmora
