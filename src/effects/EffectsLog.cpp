#include "effects/EffectsLog.h"

namespace velmora {

Q_LOGGING_CATEGORY(lcEffectsPerf, "velmora.san.perf")
Q_LOGGING_CATEGORY(lcEffectsRender, "velmora.san.render")

} // namespace velmora
