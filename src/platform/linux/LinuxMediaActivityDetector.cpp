#include "platform/linux/LinuxMediaActivityDetector.h"

#include "platform/linux/BootClock.h"
#include "platform/linux/DBusAsyncCall.h"
#include "platform/linux/PlatformLog.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

#include <algorithm>

namespace velmora {

namespace {

// GNOME session manager inhibit flag for "idle" (the session would be marked idle).
constexpr uint kGnomeInhibitIdle = 8;
// PowerDevil policy: screen power management (dimming, DPMS) is held off.
constexpr uint kKdeChangeScreenSettings = 4;

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The operations that block inhibitors hold; logind announces each change of it.
const QString kBlockInhibited = QStringLiteral("BlockInhibited");
const QString kGnomeService = QStringLiteral("org.gnome.SessionManager");
const QString kGnomePath = QStringLiteral("/org/gnome/SessionManager");
const QString kKdeService = QStringLiteral("org.kde.Solid.PowerManagement");
const QString kKdePath = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");
const QString kKdeInterface = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");

bool logindListHoldsIdleBlocker(const QVariant& list)
{
    if (!list.canConvert<QDBusArgument>())
        return false;
    const QDBusArgument argument = list.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(ssssuu)"))
        return false;
    bool found = false;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        argument.beginStructure();
        argument >> what >> who >> why >> mode >> uid >> pid;
        argument.endStructure();
        found = found || LinuxMediaActivityDetector::isIdleBlocker(what, mode);
    }
    argument.endArray();
    return found;
}

} // namespace

LinuxMediaActivityDetector::LinuxMediaActivityDetector(QDBusConnection systemBus, QDBusConnection sessionBus,
                                                       double refreshSeconds, QObject* parent)
    : QObject(parent)
    , m_systemBus(std::move(systemBus))
    , m_sessionBus(std::move(sessionBus))
    , m_refreshSeconds(refreshSeconds)
{
    // QtDBus offers only name-based slots for bus signals. Subscriptions name no service: for a
    // well-known name QtDBus would look its owner up with a blocking call. A signal only makes us
    // ask the service itself again, so a signal from anyone else does no harm.
    m_systemBus.connect(QString(), kLogindPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(onLogindPropertiesChanged(QString, QVariantMap, QStringList)));
    m_sessionBus.connect(QString(), kGnomePath, kGnomeService, QStringLiteral("InhibitorAdded"), this,
                         SLOT(refreshGnome()));
    m_sessionBus.connect(QString(), kGnomePath, kGnomeService, QStringLiteral("InhibitorRemoved"), this,
                         SLOT(refreshGnome()));
    m_sessionBus.connect(QString(), kKdePath, kKdeInterface, QStringLiteral("InhibitionsChanged"), this,
                         SLOT(refreshKde()));
    refreshStale();
}

bool LinuxMediaActivityDetector::isIdleBlocker(const QString& what, const QString& mode)
{
    if (mode != QLatin1String("block"))
        return false;
    const QStringList operations = what.split(u':');
    return operations.contains(QLatin1String("idle"));
}

bool LinuxMediaActivityDetector::isMediaPlaying() const
{
    // The cache is not observable state: refreshing it from a const reader is fine.
    const_cast<LinuxMediaActivityDetector*>(this)->refreshStale();
    return std::any_of(m_holds.begin(), m_holds.end(), [](bool holds) { return holds; });
}

void LinuxMediaActivityDetector::refreshStale()
{
    const double now = bootClockSeconds();
    if (m_askedAt >= 0 && now - m_askedAt < m_refreshSeconds)
        return;
    m_askedAt = now;
    for (const Source source : {Logind, Gnome, Kde})
        ask(source, Reason::Stale);
}

void LinuxMediaActivityDetector::refreshLogind()
{
    ask(Logind, Reason::Changed);
}

void LinuxMediaActivityDetector::refreshGnome()
{
    ask(Gnome, Reason::Changed);
}

void LinuxMediaActivityDetector::refreshKde()
{
    ask(Kde, Reason::Changed);
}

void LinuxMediaActivityDetector::onLogindPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                           const QStringList& invalidated)
{
    if (interface == kLogindManager && (changed.contains(kBlockInhibited) || invalidated.contains(kBlockInhibited)))
        refreshLogind();
}

void LinuxMediaActivityDetector::ask(Source source, Reason reason)
{
    QDBusConnection& bus = source == Logind ? m_systemBus : m_sessionBus;
    if (!bus.isConnected())
        return;
    if (m_pending[source]) {
        m_askAgain[source] = m_askAgain[source] || reason == Reason::Changed;
        return;
    }
    QDBusMessage call;
    switch (source) {
    case Logind:
        call = QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager,
                                              QStringLiteral("ListInhibitors"));
        break;
    case Gnome:
        call = QDBusMessage::createMethodCall(kGnomeService, kGnomePath, kProperties, QStringLiteral("Get"));
        call << kGnomeService << QStringLiteral("InhibitedActions");
        break;
    case Kde:
        call = QDBusMessage::createMethodCall(kKdeService, kKdePath, kKdeInterface, QStringLiteral("HasInhibition"));
        call << kKdeChangeScreenSettings;
        break;
    case SourceCount:
        return;
    }
    m_pending[source] = true;
    callAsync(bus, call, this, [this, source](const QDBusMessage& reply) {
        m_pending[source] = false;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Most desktops run only one of the three services: a missing one simply holds nothing.
            m_holds[source] = false;
            if (!m_reportedFailure[source]) {
                m_reportedFailure[source] = true;
                qCDebug(lcPlatform) << "inhibitor query failed:" << reply.errorName() << reply.errorMessage();
            }
        } else {
            m_holds[source] = readAnswer(source, reply);
        }
        if (m_askAgain[source]) {
            m_askAgain[source] = false;
            ask(source, Reason::Changed);
        }
        if (std::none_of(m_pending.begin(), m_pending.end(), [](bool pending) { return pending; }))
            Q_EMIT refreshed();
    });
}

bool LinuxMediaActivityDetector::readAnswer(Source source, const QDBusMessage& reply)
{
    const QVariant first = reply.arguments().value(0);
    switch (source) {
    case Logind:
        return logindListHoldsIdleBlocker(first);
    case Gnome: {
        const QVariant value = first.value<QDBusVariant>().variant();
        bool ok = false;
        const uint actions = value.toUInt(&ok);
        return ok && (actions & kGnomeInhibitIdle) != 0;
    }
    case Kde:
        return first.metaType() == QMetaType::fromType<bool>() && first.toBool();
    case SourceCount:
        break;
    }
    return false;
}

} // namespace velmora
