#pragma once

#include "platform/MediaActivityDetector.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <array>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace velmora {

// "Something keeps the display awake" on Linux: an idle inhibitor is held. Asked of logind
// (ListInhibitors: an "idle" blocker), GNOME's session manager (InhibitedActions has the idle
// bit) and KDE's PowerDevil (an inhibition of screen power management). Every query is
// asynchronous; isMediaPlaying() answers from the cache at once and starts a refresh when the
// cache is older than refreshSeconds. GNOME and KDE change signals refresh their part at once.
class LinuxMediaActivityDetector final : public QObject, public MediaActivityDetector
{
    Q_OBJECT
public:
    LinuxMediaActivityDetector(QDBusConnection systemBus, QDBusConnection sessionBus,
                               double refreshSeconds = 3.0, QObject* parent = nullptr);

    bool isMediaPlaying() const override;

    // One logind inhibitor counts when it blocks (not delays) the "idle" operation.
    static bool isIdleBlocker(const QString& what, const QString& mode);

Q_SIGNALS:
    // Every outstanding query has been answered (or failed); tests wait for it.
    void refreshed();

private Q_SLOTS:
    void refreshGnome();
    void refreshKde();

private:
    enum Source : std::size_t { Logind, Gnome, Kde, SourceCount };

    void refreshStale();
    void ask(Source source, QDBusConnection& bus, const QDBusMessage& call);
    static bool readAnswer(Source source, const QDBusMessage& reply);

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    double m_refreshSeconds;
    double m_askedAt = -1.0;
    std::array<bool, SourceCount> m_holds{};
    std::array<bool, SourceCount> m_pending{};
    std::array<bool, SourceCount> m_reportedFailure{};
};

} // namespace velmora
