#pragma once

#include <QLoggingCategory>

namespace velmora {

// The "[SAN-PERF]" and "[SAN-RENDER]" diagnostic lines of the screen effects.
Q_DECLARE_LOGGING_CATEGORY(lcEffectsPerf)
Q_DECLARE_LOGGING_CATEGORY(lcEffectsRender)
// The "[SAN-RETREAT]" lines of the edge overlays, written whatever the diagnostics switches say.
Q_DECLARE_LOGGING_CATEGORY(lcEffectsRetreat)
// What the overlay windows need and could not get.
Q_DECLARE_LOGGING_CATEGORY(lcEffectsOverlay)

} // namespace velmora
