#pragma once

#include "core/SanSettings.h"
#include "effects/TentacleRenderFrame.h"

#include <optional>

class QPainter;

namespace velmora {

class TentacleSim;

// How a tentacle field draws its chains.
struct TentacleFrameStyle
{
    std::optional<double> lengthOverride;
    double widthMultiplier = 1;
    bool drawSuckers = true;
};

// Turns a simulation's chains into paths, and paths into pixels.
namespace TentacleFrameBuilder {

// The frame for growth clock `growth` (time since install over the field's duration), shrunk by
// a retreat `factor` when one is given; `collect` keeps every tentacle's own part. Only the
// simulation's outline scratch lists change.
TentacleRenderFrame makeRenderFrame(TentacleSim& sim, const TentacleFrameStyle& style, std::optional<double> factor,
                                    bool collect, double growth);
// The sucker hue bucket (0 to 3) of a hue offset.
int suckerBucket(double hueShift);
// Bodies as one shape at opacity 0.85 (overlapping tentacles do not add up), then the suckers.
void drawFrame(QPainter& painter, const TentacleRenderFrame& frame, SanSettings::ThemeColor color);

} // namespace TentacleFrameBuilder
} // namespace velmora
