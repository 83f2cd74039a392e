#include "core/ScreenStateObserver.h"

#include "platform/ScreenEventSource.h"

namespace velmora {

ScreenStateObserver::ScreenStateObserver(ScreenEventSource& source, QObject* parent) : QObject(parent)
{
    // We are the context of every connection: once we are gone (or the source is), they are too.
    connect(&source, &ScreenEventSource::screenLocked, this, [this] { m_isScreenLocked = true; });
    connect(&source, &ScreenEventSource::screenUnlocked, this, [this] { m_isScreenLocked = false; });
    connect(&source, &ScreenEventSource::displaySlept, this, [this] { m_isDisplayAsleep = true; });
    connect(&source, &ScreenEventSource::displayWoke, this, [this] { m_isDisplayAsleep = false; });
}

} // namespace velmora
