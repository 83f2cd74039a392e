#pragma once

#include "core/SanSettings.h"

#include <QImage>
#include <QSize>

namespace velmora {

// The octopus eye of a tentacle rift, painted pixel by pixel on the CPU into a transparent
// square of `size`: a round eye of 0.2 × the side in radius, a slit pupil in a striated iris of
// the tint's hue, a rim that takes the glitch colour as the lid closes, and lids that meet when
// `blink` reaches 1. `time` (seconds) moves the iris and the pupil. Only the eye's own square is
// computed; every pixel outside the eye is left fully transparent. A null image when the size is
// empty or the image cannot be allocated.
QImage octopusEye(QSize size, double time, double blink, const ColorHSB& tint, const ColorHSB& glitch);

// The share of the side that the eye's radius takes.
inline constexpr double kOctopusEyeRadiusShare = 0.2;

} // namespace velmora
