#pragma once

#include "effects/Branch.h"
#include "effects/EdgeEffectParams.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace velmora {

class RandomSource;

// How many recorded frames one tentacle's loop plays forward before it plays them back.
struct TentacleLoopTiming
{
    int forwardFrames = 8;
    bool operator==(const TentacleLoopTiming&) const = default;
};

// Rest poses of simulated tentacles, and the loop lengths that keep their playback out of step.
namespace TentacleGenerator {

// `count` tentacles radiating from the centre of a square of side `size`, each curling gently
// to one side; the inner radius defaults to a quarter of the size. Nothing for a count of 0 or a
// size that is not positive and finite.
std::vector<Branch> makeRadialBranches(RandomSource& random, int count, std::optional<double> innerRadius, double size);
// Tentacles rooted along a rectangle's perimeter, crowded towards the top-right and bottom-left
// corners and bending inwards; ordered by side and position. Nothing for a rectangle without a
// usable perimeter.
std::vector<Branch> makeEdgeTentacleBranches(RandomSource& random, const EdgeEffectParams& params, const QRectF& rect);
// One loop length per tentacle from a fixed seed: the same list on every call.
std::vector<TentacleLoopTiming> makeLoopTimings(int count, int baseFrames);

} // namespace TentacleGenerator
} // namespace velmora
