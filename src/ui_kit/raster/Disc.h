#pragma once

#include <QPointF>

#include <array>
#include <cstddef>

class QPainter;

namespace velmora {

// A small filled circle. Drawn as a regular polygon: at the sizes the effects use (spores,
// joints and suckers of a few points) it looks the same as a curve-built ellipse and fills
// several times faster.
struct Disc
{
    QPointF centre;
    double radius = 0;

    bool operator==(const Disc&) const = default;

    // The most corners of the polygon.
    static constexpr std::size_t kCorners = 16;

    // With the painter's current brush and pen.
    void draw(QPainter& painter) const;
    // The polygon drawn: its corners into `corners`, and their count (none for a disc that is
    // not drawn).
    std::size_t polygon(std::array<QPointF, kCorners>& corners) const;
};

} // namespace velmora
