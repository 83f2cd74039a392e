#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velmora {

// One rolling liquid surface: its rest line, height, length and speed.
struct OrbWave
{
    double baseline = 0;   // y of the rest line (y grows downward)
    double amplitude = 0;
    double wavelength = 1;
    double period = 1;     // seconds for one wavelength of travel
    double direction = 1;  // +1 travels right, -1 left

    bool operator==(const OrbWave&) const = default;
};

// The orb's geometry in a W x H view: the drawing unit d = min(W, H) / 200, the flask of radius
// 80d at the centre, the liquid's level and its two waves.
struct OrbGeometry
{
    static constexpr int kWaveSteps = 128; // a wave path has kWaveSteps + 1 surface points

    QSizeF size;
    double unit = 0;   // d
    double radius = 0; // R
    QPointF centre;

    static OrbGeometry forSize(QSizeF size);

    QRectF flaskRect() const;
    // The y of the front wave's rest line for a SAN value (clamped to 0..100; NaN as 0): the bottom
    // of the flask at 0, 9d above its top at 100.
    double level(double san) const;
    OrbWave backWave(double level) const;
    OrbWave frontWave(double level) const;
    // The part of the flask that changes while the waves roll at that level: from the front
    // wave's crest to the back wave's trough, within the flask; empty when neither shows.
    QRectF motionBand(double level) const;

    // The surface points of a wave at phase p (0..1): 129 points from x = -L to W + L.
    QList<QPointF> surface(const OrbWave& wave, double phase) const;
    // The liquid under that surface, closed 10 points below the view: the surface's points and
    // the two corners below it, as a polygon and as a path.
    QList<QPointF> liquidOutline(const OrbWave& wave, double phase) const;
    QPainterPath liquidPath(const OrbWave& wave, double phase) const;
};

} // namespace velmora
