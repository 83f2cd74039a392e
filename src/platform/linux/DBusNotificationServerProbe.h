#pragma once

#include "platform/NotificationServerProbe.h"

#include <QDBusConnection>

namespace velmora {

// Asks org.freedesktop.Notifications on a session bus for its capabilities; any reply that is
// not an error means a server is there.
class DBusNotificationServerProbe final : public NotificationServerProbe
{
public:
    explicit DBusNotificationServerProbe(QDBusConnection bus = QDBusConnection::sessionBus());

    void probe(QObject* context, std::function<void(bool)> done) override;

private:
    QDBusConnection m_bus;
};

} // namespace velmora
