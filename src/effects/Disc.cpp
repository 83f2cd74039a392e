#include "effects/Disc.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr std::size_t kCorners = 16;

const std::array<QPointF, kCorners>& unitCorners()
{
    static const std::array<QPointF, kCorners> corners = [] {
        std::array<QPointF, kCorners> c{};
        for (std::size_t i = 0; i < kCorners; ++i) {
            const double a = 2 * std::numbers::pi * static_cast<double>(i) / kCorners;
            c[i] = QPointF(std::cos(a), std::sin(a));
        }
        return c;
    }();
    return corners;
}

} // namespace

void Disc::draw(QPainter& painter) const
{
    if (!(radius > 0) || !std::isfinite(radius))
        return;
    // Tiny discs need few corners; larger ones all of them.
    const std::size_t step = radius < 1.5 ? 2 : 1;
    std::array<QPointF, kCorners> corners{};
    std::size_t n = 0;
    const auto& unit = unitCorners();
    for (std::size_t i = 0; i < kCorners; i += step)
        corners[n++] = centre + radius * unit[i];
    painter.drawConvexPolygon(corners.data(), static_cast<int>(n));
}

} // namespace velmora
