#include "platform/linux/DBusNotificationServerProbe.h"

#include "platform/linux/DBusAsyncCall.h"

#include <QDBusMessage>

namespace velmora {

DBusNotificationServerProbe::DBusNotificationServerProbe(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

void DBusNotificationServerProbe::probe(QObject* context, std::function<void(bool)> done)
{
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
    callAsync(m_bus, call, context, [done = std::move(done)](const QDBusMessage& reply) {
        done(reply.type() == QDBusMessage::ReplyMessage);
    });
}

} // namespace velmora
