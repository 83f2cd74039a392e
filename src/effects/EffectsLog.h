#pragma once

#include <QLoggingCategory>

namespace velmora {

// The "[SAN-PERF]" and "[SAN-RENDER]" diagnostic lines of the screen effects.
Q_DECLARE_LOGGING_CATEGORY(lcEffectsPerf)
Q_DECLARE_LOGGING_CATEGORY(lcEffectsRender)

} // namespace velmora
