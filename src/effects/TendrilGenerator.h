#pragma once

#include "effects/Branch.h"
#include "effects/EdgeEffectParams.h"
#include "effects/GrowthMode.h"

#include <QRectF>

#include <vector>

namespace velmora {

class RandomSource;

// Thin branching strokes rooted along a rectangle's perimeter, growing inward and/or outward.
namespace TendrilGenerator {

// Strokes for one appearance, in the order the grower appends them (side by side, root by root,
// each stroke followed by its twigs). An unusable rectangle gives none; a strength or density
// that is not finite counts as 0.
std::vector<Branch> makeTendrilBranches(RandomSource& random, const EdgeEffectParams& params,
                                        const GrowthModes& directions, const QRectF& rect);

// Appends one stroke and possibly its child twigs. Angles in radians.
void growTendrilBranch(RandomSource& random, int depth, std::vector<Branch>& branches, const EdgeEffectParams& params,
                       QPointF origin, double angle, double length, double t0, double width, double alpha,
                       double hueShift, double wobble, double span);

} // namespace TendrilGenerator
} // namespace velmora
