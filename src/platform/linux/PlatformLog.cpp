#include "platform/linux/PlatformLog.h"

namespace velmora {

Q_LOGGING_CATEGORY(lcPlatform, "velmora.platform")

} // namespace velmora
