#pragma once

#include "core/SanSettings.h"

#include <QImage>
#include <QRectF>
#include <QSize>

namespace velmora {

// The octopus eye of a tentacle rift, painted pixel by pixel on the CPU into a transparent
// square of `size` points at `dpr` device pixels a point (the image carries that ratio): a round
// eye of 0.2 × the side in radius, a vertical slit pupil with a soft edge in a striated iris of
// the tint's hue, a rim that takes the glitch colour as the lid closes, and lids that meet when
// `blink` reaches 1. Every edge is antialiased at the device pixels. `time` (seconds) moves the
// iris and the pupil. Only the eye's own square is computed; every pixel outside the eye is left
// fully transparent. A null image when the size is empty, the ratio is not positive or the image
// cannot be allocated.
QImage octopusEye(QSize size, double dpr, double time, double blink, const ColorHSB& tint, const ColorHSB& glitch);

// The eye's own square within a square of `size` points: what `octopusEye` may draw on.
QRectF octopusEyeBounds(QSize size);

// The share of the side that the eye's radius takes.
inline constexpr double kOctopusEyeRadiusShare = 0.2;

} // namespace velmora
