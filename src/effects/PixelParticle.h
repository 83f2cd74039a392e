#pragma once

#include <QPointF>

namespace velmora {

// One dead pixel: a square centred on `position` that appears at growth progress `t0` and, after
// the first 5 s, blinks.
struct PixelParticle
{
    QPointF position;
    double size = 0;
    double t0 = 0;
    double alpha = 0;
    double hueShift = 0;
    double satBoost = 0;
    double blinkPhase = 0;
    double blinkFreq = 0;
    double blinkOnFraction = 0;

    bool operator==(const PixelParticle&) const = default;
};

} // namespace velmora
