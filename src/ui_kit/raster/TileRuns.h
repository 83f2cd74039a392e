#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace velmora::TileRuns {

// Hands `run` each run of neighbouring flags set in `marked`, one flag a column of tiles of
// `tile` pixels, as one rectangle in pixels over the rows [top, bottom), left to right and
// clipped to `width`.
template<typename Run>
void forEachRun(std::span<const char> marked, int tile, int width, int top, int bottom, Run run)
{
    const int columns = static_cast<int>(marked.size());
    for (int tx = 0; tx < columns;) {
        if (!marked[static_cast<std::size_t>(tx)]) {
            ++tx;
            continue;
        }
        int end = tx;
        while (end < columns && marked[static_cast<std::size_t>(end)])
            ++end;
        run(QRect(tx * tile, top, std::min(end * tile, width) - tx * tile, bottom - top));
        tx = end;
    }
}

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
        forEachRun(marked, tile, width, top, bottom, [&region](const QRect& run) { region += run; });
    }
    return region;
}

// A region of device pixels in logical coordinates at a device pixel ratio, each rectangle
// grown to whole logical pixels.
QRegion toLogical(const QRegion& pixels, qreal dpr);

} // namespace velmora::TileRuns
