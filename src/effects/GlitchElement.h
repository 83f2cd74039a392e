#pragma once

#include <QRectF>
#include <QSizeF>

namespace velmora {

// One piece of the glitch loop, shown while t0 <= t <= t1 of the loop and drawn moved by
// `offset`: a stroked ghost outline of the target, a filled block (cluster square or noise
// speck) or a full-width band. `cornerRadius` and `lineWidth` belong to ghost outlines only.
struct GlitchElement
{
    enum class Kind { ghostBorder, block, sliceBand };

    Kind kind = Kind::block;
    QRectF rect;
    double cornerRadius = 0;
    double lineWidth = 0;
    QSizeF offset;
    double r = 0;
    double g = 0;
    double b = 0;
    double alpha = 0;
    double t0 = 0;
    double t1 = 0;
    double blinkFreq = 0;
    double blinkPhase = 0;
    double blinkOnFraction = 1;

    bool operator==(const GlitchElement&) const = default;
};

} // namespace velmora
