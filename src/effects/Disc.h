#pragma once

#include <QPointF>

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

    // With the painter's current brush and pen.
    void draw(QPainter& painter) const;
};

} // namespace velmora
