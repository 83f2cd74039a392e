#pragma once

#include "core/SanSettings.h"

class QPainter;

namespace velmora {

struct TentacleRenderFrame;

// The tentacles' wet sheen: a pale rim along every drawn body that breathes slowly, over the
// bodies only (the empty screen is left alone). Arguments: the seconds since the field started,
// the strength (0.9 in every field) and the theme colour's hue, saturation and brightness.
namespace TentacleEnhance {

// The rim's opacity at a time for a strength: between 0.2 and 0.4 of the strength.
double rimOpacity(double seconds, double strength);
void apply(QPainter& painter, const TentacleRenderFrame& frame, double seconds, double strength, const ColorHSB& color);

} // namespace TentacleEnhance
} // namespace velmora
