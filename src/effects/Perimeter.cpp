#include "effects/Perimeter.h"

#include <cmath>

namespace velmora::Perimeter {

namespace {

// The distance folded into [0, P).
double wrapped(const QRectF& rect, double distance)
{
    const double p = 2 * (rect.width() + rect.height());
    if (!(p > 0) || !std::isfinite(distance))
        return 0;
    double d = std::fmod(distance, p);
    if (d < 0)
        d += p;
    return d;
}

} // namespace

QPointF pointOnPerimeter(const QRectF& rect, double distance)
{
    const double w = rect.width();
    const double h = rect.height();
    const double d = wrapped(rect, distance);
    if (d < w)
        return {rect.left() + d, rect.top()};
    if (d < w + h)
        return {rect.right(), rect.top() + (d - w)};
    if (d < 2 * w + h)
        return {rect.right() - (d - w - h), rect.bottom()};
    return {rect.left(), rect.bottom() - (d - 2 * w - h)};
}

QPointF perimeterNormal(const QRectF& rect, double distance)
{
    const double w = rect.width();
    const double h = rect.height();
    const double d = wrapped(rect, distance);
    if (d < w)
        return {0, -1};
    if (d < w + h)
        return {1, 0};
    if (d < 2 * w + h)
        return {0, 1};
    return {-1, 0};
}

double sideEase(double f)
{
    if (f < 0.5)
        return 0.5 * std::pow(2 * f, 1.4);
    return 1 - 0.5 * std::pow(2 * (1 - f), 1.4);
}

double cornerWeight(double e) { return std::abs(e - 0.5) * 2 * 0.7 + 0.3; }

} // namespace velmora::Perimeter
