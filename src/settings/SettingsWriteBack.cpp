#include "settings/SettingsWriteBack.h"

#include "core/SanCoordinator.h"

namespace velmora {

void writeBackSettings(SanCoordinator& coordinator, const std::function<void(SanSettings&)>& change)
{
    SanSettings copy = coordinator.settings();
    change(copy);
    coordinator.updateSettings(copy); // publishes, then saves
}

} // namespace velmora
