#include "platform/linux/DBusPortalSettings.h"

#include "platform/linux/DBusAsyncCall.h"

#include <QDBusVariant>

namespace velmora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

DBusPortalSettings::DBusPortalSettings(const QDBusConnection& bus, QObject* parent)
    : PortalSettings(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // No sender name in the match: resolving a well-known name would be a blocking call. QtDBus
    // delivers signals only to slots named by signature.
    m_bus.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QDBusMessage)));
}

QVariant DBusPortalSettings::unwrapped(const QVariant& value)
{
    QVariant v = value;
    for (int depth = 0; depth < 4 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    return v;
}

void DBusPortalSettings::read(const QString& group, const QString& key)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    callAsync(m_bus, call, this, [this, group, key](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        Q_EMIT valueChanged(group, key, unwrapped(reply.arguments().constFirst()));
    });
}

void DBusPortalSettings::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.size() != 3)
        return;
    Q_EMIT valueChanged(args[0].toString(), args[1].toString(), unwrapped(args[2]));
}

} // namespace velmora
