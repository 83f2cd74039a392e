#pragma once

#include <QList>
#include <QRectF>

class QPainter;

namespace velmora {

// The backdrop's ten fixed stars: positions are fractions of the area, radii stay in points.
namespace V3Starfield {

struct Star
{
    double x = 0;
    double y = 0;
    double radius = 0;
    double opacity = 0;
};

const QList<Star>& stars();

void paint(QPainter& painter, const QRectF& area);

} // namespace V3Starfield

} // namespace velmora
