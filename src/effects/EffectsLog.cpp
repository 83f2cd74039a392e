#include "effects/EffectsLog.h"

namespace velmora {

Q_LOGGING_CATEGORY(lcEffectsPerf, "velmora.san.perf")
Q_LOGGING_CATEGORY(lcEffectsRender, "velmora.san.render")
Q_LOGGING_CATEGORY(lcEffectsRetreat, "velmora.san.retreat")
Q_LOGGING_CATEGORY(lcEffectsOverlay, "velmora.san.overlay")

} // namespace velmora
