#include "platform/linux/PortalReduceMotion.h"

#include "platform/linux/DBusAsyncCall.h"

#include <QDBusVariant>

namespace velmora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeKey = QStringLiteral("enable-animations");
const QString kKdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kKdeKey = QStringLiteral("AnimationDurationFactor");

QVariant unwrapped(const QVariant& value)
{
    QVariant v = value;
    // Read answers v(v(x)); SettingChanged carries v(x). Unwrap a bounded number of layers.
    for (int depth = 0; depth < 4 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    return v;
}

} // namespace

PortalReduceMotion::PortalReduceMotion(QObject* parent) : ReduceMotionSource(parent) {}

std::optional<bool> PortalReduceMotion::reduceFor(const QString& group, const QString& key, const QVariant& value)
{
    const QVariant v = unwrapped(value);
    if (group == kGnomeGroup && key == kGnomeKey && v.metaType().id() == QMetaType::Bool)
        return !v.toBool();
    if (group == kKdeGroup && key == kKdeKey) {
        bool ok = false;
        const double factor = v.toDouble(&ok);
        if (ok && v.metaType().id() != QMetaType::QString)
            return factor <= 0;
    }
    return std::nullopt;
}

void PortalReduceMotion::setReduce(bool reduce)
{
    if (reduce == m_reduce)
        return;
    m_reduce = reduce;
    Q_EMIT reduceMotionChanged(reduce);
}

void PortalReduceMotion::start(const QDBusConnection& bus)
{
    if (m_started || !bus.isConnected())
        return;
    m_started = true;
    QDBusConnection connection = bus;
    // No sender name in the match: resolving a well-known name would be a blocking call.
    connection.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QDBusMessage)));
    read(connection, kGnomeGroup, kGnomeKey);
    read(connection, kKdeGroup, kKdeKey);
}

void PortalReduceMotion::read(QDBusConnection& bus, const QString& group, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    callAsync(bus, call, this, [this, group, key](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        if (const auto reduce = reduceFor(group, key, reply.arguments().constFirst()))
            setReduce(*reduce);
    });
}

void PortalReduceMotion::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.size() != 3)
        return;
    if (const auto reduce = reduceFor(args[0].toString(), args[1].toString(), args[2]))
        setReduce(*reduce);
}

} // namespace velmora
