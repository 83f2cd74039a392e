#pragma once

#include "effects/EdgeEffectParams.h"
#include "effects/GrowthMode.h"
#include "effects/PixelParticle.h"

#include <QRectF>

#include <cstddef>
#include <vector>

namespace velmora {

class RandomSource;

// Square dead pixels along a rectangle's edges, crowding at the corners and thinning with depth.
namespace PixelGenerator {

inline constexpr std::size_t kMaxPixels = 1800;

// The particles of one appearance, in generation order; at most kMaxPixels. An unusable
// rectangle gives none; a strength or density that is not finite counts as 0.
std::vector<PixelParticle> generatePixels(RandomSource& random, const EdgeEffectParams& params,
                                          const GrowthModes& directions, const QRectF& rect);
// A sideways offset in points: mostly within 6 pt, now and then up to 22 pt.
double randomTangentJitter(RandomSource& random);
// A square's side in points for a nearness to the edge from 0 to 1.
double randomPixelSize(RandomSource& random, double nearness);

} // namespace PixelGenerator
} // namespace velmora
