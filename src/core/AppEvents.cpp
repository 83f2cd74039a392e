#include "core/AppEvents.h"

namespace velmora {

AppEvents::AppEvents(QObject* parent)
    : QObject(parent)
{
}

AppEvents& AppEvents::shared()
{
    static AppEvents instance;
    return instance;
}

} // namespace velmora
