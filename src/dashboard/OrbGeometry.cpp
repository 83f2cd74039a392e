#include "dashboard/OrbGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

OrbGeometry OrbGeometry::forSize(QSizeF size)
{
    OrbGeometry g;
    const double w = std::isfinite(size.width()) ? std::max(size.width(), 0.0) : 0.0;
    const double h = std::isfinite(size.height()) ? std::max(size.height(), 0.0) : 0.0;
    g.size = QSizeF(w, h);
    g.unit = std::min(w, h) / 200;
    g.radius = 80 * g.unit;
    g.centre = QPointF(w / 2, h / 2);
    return g;
}

QRectF OrbGeometry::flaskRect() const
{
    return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
}

double OrbGeometry::level(double san) const
{
    const double s = std::isnan(san) ? 0.0 : std::clamp(san, 0.0, 100.0);
    return centre.y() + radius - s / 100 * (2 * radius + 9 * unit);
}

OrbWave OrbGeometry::backWave(double level) const
{
    return {level + 2 * unit, 3 * unit, 90 * unit, 6.5, -1};
}

OrbWave OrbGeometry::frontWave(double level) const
{
    return {level, 4 * unit, 70 * unit, 4.2, 1};
}

QRectF OrbGeometry::motionBand(double level) const
{
    const OrbWave front = frontWave(level);
    const OrbWave back = backWave(level);
    const double top = std::min(front.baseline - front.amplitude, back.baseline - back.amplitude);
    const double bottom = std::max(front.baseline + front.amplitude, back.baseline + back.amplitude);
    // One point more on each side for the antialiased edge.
    const QRectF band(0, top - 1, size.width(), bottom - top + 2);
    return band.intersected(flaskRect());
}

QList<QPointF> OrbGeometry::surface(const OrbWave& wave, double phase) const
{
    QList<QPointF> points;
    points.reserve(kWaveSteps + 1);
    const double L = wave.wavelength > 0 ? wave.wavelength : 1;
    const double shift = phase * L * wave.direction;
    auto y = [&](double x) { return wave.baseline + wave.amplitude * std::sin(2 * std::numbers::pi * (x - shift) / L); };
    const double span = size.width() + 2 * L;
    for (int i = 0; i <= kWaveSteps; ++i) {
        const double x = i * span / kWaveSteps - L;
        points.append(QPointF(x, y(x)));
    }
    return points;
}

QList<QPointF> OrbGeometry::liquidOutline(const OrbWave& wave, double phase) const
{
    QList<QPointF> points = surface(wave, phase);
    const double L = wave.wavelength > 0 ? wave.wavelength : 1;
    points.append(QPointF(size.width() + L, size.height() + 10));
    points.append(QPointF(-L, size.height() + 10));
    return points;
}

QPainterPath OrbGeometry::liquidPath(const OrbWave& wave, double phase) const
{
    const QList<QPointF> points = liquidOutline(wave, phase);
    QPainterPath path;
    path.moveTo(points.constFirst());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    path.closeSubpath();
    return path;
}

} // namespace velmora
