#include "ui_kit/raster/TileCoverage.h"

#include "ui_kit/raster/TileRuns.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace velmora {

TileCoverage::TileCoverage(QSize size, int tile)
    : m_size(size.expandedTo(QSize(0, 0)))
    , m_tile(std::max(tile, 1))
    , m_columns((m_size.width() + m_tile - 1) / m_tile)
    , m_rows((m_size.height() + m_tile - 1) / m_tile)
    , m_inverse((m_tile & (m_tile - 1)) == 0 ? 1.0 / m_tile : 0.0)
    , m_touched(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), 0)
{
}

void TileCoverage::add(const QRectF& rect)
{
    if (!(rect.width() > 0) || !(rect.height() > 0) || m_columns == 0 || m_rows == 0)
        return;
    // In tiles. A tile's side that is a power of two has an exact inverse, and multiplying by it
    // gives what dividing gives, several times faster.
    const auto tiles = [this](double v) { return m_inverse != 0 ? v * m_inverse : v / m_tile; };
    // NaN and far-off values clamp to the area's edges; a rectangle wholly outside touches nothing.
    const auto column = [&](double x) { return std::clamp(std::floor(tiles(x)), -1.0, double(m_columns)); };
    const auto row = [&](double y) { return std::clamp(std::floor(tiles(y)), -1.0, double(m_rows)); };
    // The last tile is the one holding the last point before the right (bottom) edge: a
    // rectangle ending on a tile's edge does not touch the tile beyond.
    const auto lastColumn = [&](double x) { return std::clamp(std::ceil(tiles(x)) - 1, -1.0, double(m_columns)); };
    const auto lastRow = [&](double y) { return std::clamp(std::ceil(tiles(y)) - 1, -1.0, double(m_rows)); };
    const double left = column(rect.left());
    const double right = lastColumn(rect.right());
    const double top = row(rect.top());
    const double bottom = lastRow(rect.bottom());
    if (!(right >= 0) || !(bottom >= 0) || !(left < m_columns) || !(top < m_rows))
        return;
    const int x0 = std::max(static_cast<int>(left), 0);
    const int x1 = std::min(static_cast<int>(right), m_columns - 1);
    const int y0 = std::max(static_cast<int>(top), 0);
    const int y1 = std::min(static_cast<int>(bottom), m_rows - 1);
    for (int y = y0; y <= y1; ++y)
        std::fill_n(m_touched.begin() + static_cast<std::ptrdiff_t>(y) * m_columns + x0, x1 - x0 + 1, char(1));
    m_empty = false;
}

std::vector<QRect> TileCoverage::runs() const
{
    std::vector<QRect> out;
    if (m_empty)
        return out;
    const std::span<const char> touched(m_touched);
    const auto columns = static_cast<std::size_t>(m_columns);
    for (int y = 0; y < m_rows; ++y) {
        const int top = y * m_tile;
        TileRuns::forEachRun(touched.subspan(static_cast<std::size_t>(y) * columns, columns), m_tile, m_size.width(),
                             top, std::min(top + m_tile, m_size.height()), [&out](const QRect& run) { out.push_back(run); });
    }
    return out;
}

QRegion TileCoverage::region() const
{
    // Runs come in y-x order without overlap, which is a region's own layout: set as they are,
    // the rows are not merged into tall rectangles.
    const std::vector<QRect> rects = runs();
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

} // namespace velmora
