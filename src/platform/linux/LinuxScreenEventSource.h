#pragma once

#include "platform/ScreenEventSource.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>

namespace velmora {

class DpmsPowerLevel;

// Screen lock and display sleep on a Linux desktop, as events.
// Lock: logind's LockedHint of our session (system bus), or the session bus screen savers'
// ActiveChanged (GNOME, freedesktop/KDE) for desktops that never set the hint.
// Display asleep: the X server's DPMS level (polled once a second), Mutter's PowerSaveMode, or
// logind's PrepareForSleep while the machine goes to sleep.
// Each fact may come from several sources; the screen counts as locked (asleep) while any source
// says so, and a signal is emitted only when that combined answer changes. The state a source
// reports when we first ask is taken as the starting point without a signal: the observers start
// from "unlocked, awake" and follow events only.
class LinuxScreenEventSource final : public ScreenEventSource
{
    Q_OBJECT
public:
    // x11Display: the X display to poll for DPMS ("" = no polling, e.g. on Wayland).
    // Our logind session is $XDG_SESSION_ID, else the session of our process.
    LinuxScreenEventSource(QDBusConnection systemBus, QDBusConnection sessionBus,
                           const QByteArray& x11Display, QObject* parent = nullptr);
    ~LinuxScreenEventSource() override;

    // The logind session being followed, empty until found; for diagnostics and tests.
    QString sessionPath() const { return m_sessionPath; }
    // The session was found and its first LockedHint answer has come back.
    bool isFollowingSession() const { return m_lockHintKnown; }
    // The X server's DPMS level is polled: a display was given and it has the extension.
    bool isPollingDpms() const { return m_dpmsTimer.isActive(); }

private Q_SLOTS:
    void onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated, const QDBusMessage& message);
    void onDisplayConfigPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated);
    void onGnomeScreenSaverActiveChanged(bool active);
    void onFreedesktopScreenSaverActiveChanged(bool active);
    void onPrepareForSleep(bool sleeping, const QDBusMessage& message);
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    enum class Announce { No, Yes };
    struct LockSources
    {
        bool sessionHint = false;
        bool gnomeSaver = false;
        bool freedesktopSaver = false;
        bool any() const { return sessionHint || gnomeSaver || freedesktopSaver; }
    };
    struct SleepSources
    {
        bool dpms = false;
        bool mutterPowerSave = false;
        bool suspending = false;
        bool any() const { return dpms || mutterPowerSave || suspending; }
    };

    void findLogindOwner();
    bool isFromLogind(const QDBusMessage& message) const;
    void findSession();
    void askSession(const QString& method, const QVariantList& arguments, int step);
    void followSession(const QString& path);
    void askLockedHint();
    void askPowerSaveMode();
    void pollDpms();
    void updateLock(Announce announce);
    void updateSleep(Announce announce);

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    std::unique_ptr<DpmsPowerLevel> m_dpms;
    QTimer m_dpmsTimer;
    bool m_dpmsPolled = false;

    // logind's unique bus name: only its signals may change our state (any local user can send
    // signals on the system bus).
    QString m_logindOwner;
    QString m_sessionPath;
    bool m_lockHintKnown = false;
    bool m_lockEventSeen = false;
    bool m_powerSaveEventSeen = false;

    LockSources m_lock;
    SleepSources m_sleep;
    bool m_locked = false;
    bool m_asleep = false;
};

} // namespace velmora
