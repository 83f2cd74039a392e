#pragma once

#include <functional>

class QObject;

namespace velmora {

// Whether the desktop can show the program's notifications. Linux asks for no permission: a
// notification server that answers on the session bus is what "granted" means.
class NotificationServerProbe
{
public:
    virtual ~NotificationServerProbe() = default;
    // Asks without blocking; `done` runs later on context's thread with the answer, and never
    // once `context` is gone.
    virtual void probe(QObject* context, std::function<void(bool available)> done) = 0;
};

} // namespace velmora
