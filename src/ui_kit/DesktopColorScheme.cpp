#include "ui_kit/DesktopColorScheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace velmora {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr int kCallTimeoutMs = 3000;

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {}

DesktopColorScheme& DesktopColorScheme::shared()
{
    static DesktopColorScheme* instance = new DesktopColorScheme;
    return *instance;
}

std::optional<ColorScheme> DesktopColorScheme::parse(const QVariant& value)
{
    QVariant v = value;
    // Read answers v(v(u)); SettingChanged carries v(u). Unwrap a bounded number of layers.
    for (int depth = 0; depth < 4 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    qint64 raw = -1;
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        raw = v.toLongLong(&ok);
        break;
    default:
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    switch (raw) {
    case 1:
        return ColorScheme::PreferDark;
    case 2:
        return ColorScheme::PreferLight;
    default:
        return ColorScheme::NoPreference;
    }
}

void DesktopColorScheme::setColorScheme(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    Q_EMIT colorSchemeChanged(scheme);
}

void DesktopColorScheme::start(const QDBusConnection& bus)
{
    if (m_started || !bus.isConnected())
        return;
    m_started = true;
    QDBusConnection connection = bus;
    // No sender name in the match: resolving a well-known name would be a blocking call. QtDBus
    // delivers signals only to slots named by signature.
    connection.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QDBusMessage)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        if (const auto scheme = parse(reply.arguments().constFirst()))
            setColorScheme(*scheme);
    });
}

void DesktopColorScheme::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.size() != 3 || args[0].toString() != kNamespace || args[1].toString() != kKey)
        return;
    if (const auto scheme = parse(args[2]))
        setColorScheme(*scheme);
}

} // namespace velmora
