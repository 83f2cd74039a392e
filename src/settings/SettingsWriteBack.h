#pragma once

#include "core/SanSettings.h"

#include <functional>

namespace velmora {

class SanCoordinator;

// The one way a control changes the settings: copy the coordinator's record as it is now,
// change one field, publish the copy and save it at once. Keeping no copy of its own, a control
// never writes back a field that someone else changed since it was built.
void writeBackSettings(SanCoordinator& coordinator, const std::function<void(SanSettings&)>& change);

} // namespace velmora
