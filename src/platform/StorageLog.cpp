#include "platform/StorageLog.h"

namespace velmora {

Q_LOGGING_CATEGORY(lcStorage, "velmora.storage")

} // namespace velmora
