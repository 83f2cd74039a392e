#pragma once

#include "core/SanSettings.h"
#include "effects/TentacleRenderFrame.h"

#include <QImage>

#include <cstddef>
#include <optional>

class QPainter;

namespace velmora {

class TentacleSim;
class TileCoverage;

// How a tentacle field draws its chains.
struct TentacleFrameStyle
{
    std::optional<double> lengthOverride;
    double widthMultiplier = 1;
    bool drawSuckers = true;
};

// Turns a simulation's chains into drawable parts, and parts into pixels.
namespace TentacleFrameBuilder {

// The frame for growth clock `growth` (time since install over the field's duration), shrunk by
// a retreat `factor` when one is given. Only the simulation's outline scratch lists change.
TentacleRenderFrame makeRenderFrame(TentacleSim& sim, const TentacleFrameStyle& style, std::optional<double> factor,
                                    double growth);
// The sucker hue bucket (0 to 3) of a hue offset.
int suckerBucket(double hueShift);
// Marks what the frame's drawing can reach, piece by piece along each body.
void addReach(const TentacleRenderFrame& frame, TileCoverage& tiles);
// The bodies, drawn opaque into `layer` (a scratch image kept by the caller) and shown at
// opacity 0.85 so that overlapping tentacles do not add up; then the suckers over them, each
// bucket in its own colour at its mean opacity. `ontoClear`: the painter's device is a
// premultiplied image that is transparent wherever the frame can reach, so the bodies are
// drawn straight onto it and faded there, without the scratch layer.
void drawFrame(QPainter& painter, const TentacleRenderFrame& frame, SanSettings::ThemeColor color, QImage& layer,
               bool ontoClear = false);

// Lets go of the disc masks the frames drawn on this thread keep (a few megabytes once frames
// were drawn at several scales); the next frame draws the masks it needs again.
void releaseDiscStamps();
std::size_t keptDiscStamps();

} // namespace TentacleFrameBuilder
} // namespace velmora
