#pragma once

#include <QRegion>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velmora::TileRuns {

// The tiles of `tile` pixels over an area of `size` pixels that `markBand` marks, neighbours in
// a row of tiles merged into one rectangle, in pixels. The area is walked a row of tiles at a
// time: `markBand(top, bottom, marked)` is handed the band's pixel rows [top, bottom) and one
// flag a column of tiles, all clear, and sets the flags of the tiles it marks.
template<typename MarkBand>
QRegion collect(QSize size, int tile, MarkBand markBand)
{
    tile = std::max(tile, 1);
    const int width = size.width();
    const int height = size.height();
    const int columns = (width + tile - 1) / tile;
    std::vector<char> marked(static_cast<std::size_t>(std::max(columns, 0)));
    QRegion region;
    for (int top = 0; top < height; top += tile) {
        const int bottom = std::min(top + tile, height);
        std::fill(marked.begin(), marked.end(), 0);
        markBand(top, bottom, marked);
        for (int tx = 0; tx < columns;) {
            if (!marked[static_cast<std::size_t>(tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < columns && marked[static_cast<std::size_t>(end)])
                ++end;
            region += QRect(tx * tile, top, std::min(end * tile, width) - tx * tile, bottom - top);
            tx = end;
        }
    }
    return region;
}

// A region of device pixels in logical coordinates at a device pixel ratio, each rectangle
// grown to whole logical pixels.
QRegion toLogical(const QRegion& pixels, qreal dpr);

} // namespace velmora::TileRuns
