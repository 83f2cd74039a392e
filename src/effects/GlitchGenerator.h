#pragma once

#include "core/SanSettings.h"
#include "effects/EdgeEffectParams.h"
#include "effects/GlitchElement.h"

#include <QPointF>
#include <QRectF>

#include <vector>

namespace velmora {

class RandomSource;

// The timetable of a glitch loop: ghost outlines, flashes, block clusters, noise and bands.
namespace GlitchGenerator {

// The elements of one loop of `duration` seconds, phase by phase. An unusable bounds rectangle
// (a monitor going away), a target that is not finite, a loop length that is not positive and
// finite, or a strength too low to show gives an empty list.
std::vector<GlitchElement> generateElements(RandomSource& random, const EdgeEffectParams& params,
                                            SanSettings::ThemeColor themeColor, const QRectF& bounds,
                                            const QRectF& targetRect, double cornerRadius, double duration);
// A point near the target's edges (45 %) or anywhere in the bounds.
QPointF randomEdgePoint(RandomSource& random, const QRectF& targetRect, const QRectF& bounds);

} // namespace GlitchGenerator
} // namespace velmora
