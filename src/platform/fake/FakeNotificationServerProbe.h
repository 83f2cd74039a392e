#pragma once

#include "platform/NotificationServerProbe.h"

#include <QMetaObject>
#include <QObject>

namespace velmora {

// A notification server that is there or not as the test says; answers on the next turn of the
// event loop, like a bus would.
class FakeNotificationServerProbe final : public NotificationServerProbe
{
public:
    void probe(QObject* context, std::function<void(bool)> done) override
    {
        ++m_probes;
        QMetaObject::invokeMethod(
            context, [done = std::move(done), available = m_available] { done(available); }, Qt::QueuedConnection);
    }

    void setAvailable(bool available) { m_available = available; }
    int probes() const { return m_probes; }

private:
    bool m_available = false;
    int m_probes = 0;
};

} // namespace velmora
