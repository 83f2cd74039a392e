#include "platform/linux/LinuxScreenEventSource.h"

#include "platform/linux/DBusAsyncCall.h"
#include "platform/linux/DpmsPowerLevel.h"
#include "platform/linux/PlatformLog.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace velmora {

namespace {

constexpr int kDpmsPollMs = 1000;

const QString kDbusService = QStringLiteral("org.freedesktop.DBus");
const QString kDbusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kMutterDisplayConfig = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString kMutterDisplayConfigPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
const QString kLockedHint = QStringLiteral("LockedHint");
const QString kPowerSaveMode = QStringLiteral("PowerSaveMode");

// Mutter: -1 unknown, 0 on, 1 standby, 2 suspend, 3 off.
bool isPowerSaving(const QVariant& mode)
{
    bool ok = false;
    const int value = mode.toInt(&ok);
    return ok && value >= 1 && value <= 3;
}

QVariant unwrap(const QVariant& value)
{
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

QDBusMessage propertyGet(const QString& service, const QString& path, const QString& interface,
                         const QString& property)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, kProperties, QStringLiteral("Get"));
    call << interface << property;
    return call;
}

} // namespace

LinuxScreenEventSource::LinuxScreenEventSource(QDBusConnection systemBus, QDBusConnection sessionBus,
                                               const QByteArray& x11Display, QObject* parent)
    : ScreenEventSource(parent), m_systemBus(std::move(systemBus)), m_sessionBus(std::move(sessionBus))
{
    // QtDBus offers only name-based slots for bus signals. Subscriptions name no service: for a
    // well-known name QtDBus would look its owner up with a blocking call. On the session bus any
    // sender is the user's own; on the system bus the slots check that logind sent the signal.
    m_systemBus.connect(kDbusService, kDbusPath, kDbusService, QStringLiteral("NameOwnerChanged"), {kLogindService},
                        QString(), this, SLOT(onNameOwnerChanged(QString, QString, QString)));
    m_systemBus.connect(QString(), kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(onPrepareForSleep(bool, QDBusMessage)));
    m_sessionBus.connect(QString(), QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
                         QStringLiteral("ActiveChanged"), this, SLOT(onGnomeScreenSaverActiveChanged(bool)));
    for (const QString& path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")})
        m_sessionBus.connect(QString(), path, QStringLiteral("org.freedesktop.ScreenSaver"),
                             QStringLiteral("ActiveChanged"), this,
                             SLOT(onFreedesktopScreenSaverActiveChanged(bool)));
    m_sessionBus.connect(QString(), kMutterDisplayConfigPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                         SLOT(onDisplayConfigPropertiesChanged(QString, QVariantMap, QStringList)));

    findLogindOwner();
    findSession();
    askPowerSaveMode();

    if (!x11Display.isEmpty()) {
        m_dpms = std::make_unique<DpmsPowerLevel>(x11Display);
        if (m_dpms->hasExtension()) {
            m_dpmsTimer.setInterval(kDpmsPollMs);
            m_dpmsTimer.setTimerType(Qt::VeryCoarseTimer); // on whole seconds, with the other timers
            connect(&m_dpmsTimer, &QTimer::timeout, this, &LinuxScreenEventSource::pollDpms);
            m_dpmsTimer.start();
            pollDpms();
        }
    }
}

LinuxScreenEventSource::~LinuxScreenEventSource() = default;

void LinuxScreenEventSource::findLogindOwner()
{
    if (!m_systemBus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kDbusService, kDbusPath, kDbusService,
                                                       QStringLiteral("GetNameOwner"));
    call << kLogindService;
    callAsync(m_systemBus, call, this, [this](const QDBusMessage& reply) {
        // A NameOwnerChanged that came meanwhile is newer than this answer.
        if (reply.type() == QDBusMessage::ReplyMessage && m_logindOwner.isEmpty())
            m_logindOwner = reply.arguments().value(0).toString();
    });
}

void LinuxScreenEventSource::onNameOwnerChanged(const QString& name, const QString& oldOwner,
                                                const QString& newOwner)
{
    Q_UNUSED(oldOwner)
    if (name == kLogindService)
        m_logindOwner = newOwner;
}

bool LinuxScreenEventSource::isFromLogind(const QDBusMessage& message) const
{
    return !m_logindOwner.isEmpty() && message.service() == m_logindOwner;
}

void LinuxScreenEventSource::findSession()
{
    // Our own session id when the login set one; else whatever session our process belongs to;
    // else logind's "auto" (the user's graphical session), for programs started outside a session.
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    if (!sessionId.isEmpty())
        askSession(QStringLiteral("GetSession"), {sessionId}, 0);
    else
        askSession(QStringLiteral("GetSessionByPID"), {uint(QCoreApplication::applicationPid())}, 1);
}

void LinuxScreenEventSource::askSession(const QString& method, const QVariantList& arguments, int step)
{
    if (!m_systemBus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, method);
    call.setArguments(arguments);
    callAsync(m_systemBus, call, this, [this, step](const QDBusMessage& reply) {
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        if (reply.type() == QDBusMessage::ReplyMessage && !path.isEmpty()) {
            followSession(path);
            return;
        }
        if (step == 0)
            askSession(QStringLiteral("GetSessionByPID"), {uint(QCoreApplication::applicationPid())}, 1);
        else if (step == 1)
            askSession(QStringLiteral("GetSession"), {QStringLiteral("auto")}, 2);
        else
            qCInfo(lcPlatform) << "no logind session found; screen lock comes from the screen saver only:"
                               << reply.errorMessage();
    });
}

void LinuxScreenEventSource::followSession(const QString& path)
{
    m_sessionPath = path;
    m_systemBus.connect(QString(), path, kProperties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    askLockedHint();
}

void LinuxScreenEventSource::askLockedHint()
{
    callAsync(m_systemBus, propertyGet(kLogindService, m_sessionPath, kLogindSession, kLockedHint), this,
              [this](const QDBusMessage& reply) {
                  const bool wasKnown = m_lockHintKnown;
                  m_lockHintKnown = true;
                  if (reply.type() != QDBusMessage::ReplyMessage)
                      return;
                  // An event that came meanwhile is newer than this answer.
                  if (!wasKnown && m_lockEventSeen)
                      return;
                  m_lock.sessionHint = unwrap(reply.arguments().value(0)).toBool();
                  // The first answer is the starting point; later ones follow an invalidation.
                  updateLock(wasKnown ? Announce::Yes : Announce::No);
              });
}

void LinuxScreenEventSource::askPowerSaveMode()
{
    if (!m_sessionBus.isConnected())
        return;
    callAsync(m_sessionBus,
              propertyGet(kMutterDisplayConfig, kMutterDisplayConfigPath, kMutterDisplayConfig, kPowerSaveMode),
              this, [this](const QDBusMessage& reply) {
                  if (reply.type() != QDBusMessage::ReplyMessage || m_powerSaveEventSeen)
                      return;
                  m_sleep.mutterPowerSave = isPowerSaving(unwrap(reply.arguments().value(0)));
                  updateSleep(Announce::No);
              });
}

void LinuxScreenEventSource::onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                        const QStringList& invalidated,
                                                        const QDBusMessage& message)
{
    if (interface != kLogindSession || !isFromLogind(message))
        return;
    if (changed.contains(kLockedHint)) {
        m_lockEventSeen = true;
        m_lock.sessionHint = unwrap(changed.value(kLockedHint)).toBool();
        updateLock(Announce::Yes);
    } else if (invalidated.contains(kLockedHint)) {
        m_lockEventSeen = true;
        askLockedHint();
    }
}

void LinuxScreenEventSource::onDisplayConfigPropertiesChanged(const QString& interface,
                                                              const QVariantMap& changed,
                                                              const QStringList& invalidated)
{
    Q_UNUSED(invalidated)
    if (interface != kMutterDisplayConfig || !changed.contains(kPowerSaveMode))
        return;
    m_powerSaveEventSeen = true;
    m_sleep.mutterPowerSave = isPowerSaving(unwrap(changed.value(kPowerSaveMode)));
    updateSleep(Announce::Yes);
}

void LinuxScreenEventSource::onGnomeScreenSaverActiveChanged(bool active)
{
    m_lock.gnomeSaver = active;
    updateLock(Announce::Yes);
}

void LinuxScreenEventSource::onFreedesktopScreenSaverActiveChanged(bool active)
{
    m_lock.freedesktopSaver = active;
    updateLock(Announce::Yes);
}

void LinuxScreenEventSource::onPrepareForSleep(bool sleeping, const QDBusMessage& message)
{
    if (!isFromLogind(message))
        return;
    m_sleep.suspending = sleeping;
    updateSleep(Announce::Yes);
}

void LinuxScreenEventSource::pollDpms()
{
    m_sleep.dpms = m_dpms->isDisplayAsleep();
    updateSleep(m_dpmsPolled ? Announce::Yes : Announce::No);
    m_dpmsPolled = true;
}

void LinuxScreenEventSource::updateLock(Announce announce)
{
    const bool locked = m_lock.any();
    if (locked == m_locked)
        return;
    m_locked = locked;
    if (announce == Announce::No)
        return;
    if (locked)
        Q_EMIT screenLocked();
    else
        Q_EMIT screenUnlocked();
}

void LinuxScreenEventSource::updateSleep(Announce announce)
{
    const bool asleep = m_sleep.any();
    if (asleep == m_asleep)
        return;
    m_asleep = asleep;
    if (announce == Announce::No)
        return;
    if (asleep)
        Q_EMIT displaySlept();
    else
        Q_EMIT displayWoke();
}

} // namespace velmora
