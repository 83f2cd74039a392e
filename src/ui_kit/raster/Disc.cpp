#include "ui_kit/raster/Disc.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

const std::array<QPointF, Disc::kCorners>& unitCorners()
{
    static const std::array<QPointF, Disc::kCorners> corners = [] {
        std::array<QPointF, Disc::kCorners> c{};
        for (std::size_t i = 0; i < Disc::kCorners; ++i) {
            const double a = 2 * std::numbers::pi * static_cast<double>(i) / Disc::kCorners;
            c[i] = QPointF(std::cos(a), std::sin(a));
        }
        return c;
    }();
    return corners;
}

} // namespace

void Disc::draw(QPainter& painter) const
{
    std::array<QPointF, kCorners> corners{};
    if (const std::size_t n = polygon(corners))
        painter.drawConvexPolygon(corners.data(), static_cast<int>(n));
}

std::size_t Disc::polygon(std::array<QPointF, kCorners>& corners) const
{
    if (!(radius > 0) || !std::isfinite(radius))
        return 0;
    // Tiny discs need few corners; larger ones all of them.
    const std::size_t step = radius < 1.5 ? 2 : 1;
    std::size_t n = 0;
    const auto& unit = unitCorners();
    for (std::size_t i = 0; i < kCorners; i += step)
        corners[n++] = centre + radius * unit[i];
    return n;
}

} // namespace velmora
