#pragma once

#include <QPointF>
#include <QRectF>

namespace velmora::Perimeter {

// The point at a distance along the rectangle's perimeter, clockwise from its top-left corner
// (y down): top left to right, right side down, bottom right to left, left side up.
QPointF pointOnPerimeter(const QRectF& rect, double distance);
// The outward unit normal of the side at that distance.
QPointF perimeterNormal(const QRectF& rect, double distance);
// Crowds a fraction along a side towards the side's ends.
double sideEase(double f);
// 0.3 in the middle of a side, 1.0 at its ends, for an eased fraction.
double cornerWeight(double e);

} // namespace velmora::Perimeter
