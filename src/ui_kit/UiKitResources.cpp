#include "ui_kit/UiKitResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be called outside any namespace.
static void registerVelmoraResources()
{
    Q_INIT_RESOURCE(velmora);
}

namespace velmora {

void initUiKitResources()
{
    static const bool done = [] {
        registerVelmoraResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace velmora
