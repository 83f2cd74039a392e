#include "dashboard/detail/FrameDiff.h"

#include "ui_kit/raster/TileRuns.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmora::FrameDiff {

QRegion changedTiles(const QImage& before, const QImage& after, int tile)
{
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
        return QRegion(after.rect());
    tile = std::max(tile, 1);
    const int width = after.width();
    return TileRuns::collect(after.size(), tile, [&](int top, int bottom, std::vector<char>& changed) {
        int left = int(changed.size()); // tiles of this row still to compare
        for (int y = top; y < bottom && left > 0; ++y) {
            const uchar* a = before.constScanLine(y);
            const uchar* b = after.constScanLine(y);
            for (std::size_t tx = 0; tx < changed.size(); ++tx) {
                if (changed[tx])
                    continue;
                const int x = int(tx) * tile;
                const std::size_t bytes = static_cast<std::size_t>(std::min(tile, width - x)) * 4;
                if (std::memcmp(a + x * 4, b + x * 4, bytes) != 0) {
                    changed[tx] = 1;
                    --left;
                }
            }
        }
    });
}

QRect changedBounds(const QImage& before, const QImage& after)
{
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
        return after.rect();
    const int width = after.width();
    const int height = after.height();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    auto rowDiffers = [&](int y) { return std::memcmp(before.constScanLine(y), after.constScanLine(y), rowBytes) != 0; };
    int top = 0;
    while (top < height && !rowDiffers(top))
        ++top;
    if (top == height)
        return {};
    int bottom = height - 1;
    while (bottom > top && !rowDiffers(bottom))
        --bottom;
    // Columns: each row is compared from the left only up to the leftmost change found so far,
    // and from the right only down to the rightmost; pixel by pixel only where those differ.
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const quint32*>(after.constScanLine(y));
        if (left > 0 && std::memcmp(a, b, static_cast<std::size_t>(left) * 4) != 0) {
            int x = 0;
            while (a[x] == b[x])
                ++x;
            left = x;
        }
        if (right < width - 1 && std::memcmp(a + right + 1, b + right + 1, static_cast<std::size_t>(width - 1 - right) * 4) != 0) {
            int r = width - 1;
            while (a[r] == b[r])
                --r;
            right = r;
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace velmora::FrameDiff
