#pragma once

#include "platform/MediaActivityDetector.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>

class QDBusMessage;

namespace velmora {

// "Something keeps the display awake" on Linux: an idle inhibitor is held. Asked of logind
// (ListInhibitors: an "idle" blocker), GNOME's session manager (InhibitedActions has the idle
// bit) and KDE's PowerDevil (an inhibition of screen power management). Every query is
// asynchronous; isMediaPlaying() answers from the cache at once and starts a refresh when the
// cache is older than refreshSeconds. Change signals (logind's BlockInhibited property, GNOME's
// inhibitor list, KDE's inhibitions) refresh their part at once, so a caller that asks rarely
// (once a minute) still gets a current answer.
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
    void refreshLogind();
    void refreshGnome();
    void refreshKde();
    void onLogindPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);

private:
    enum Source : std::size_t { Logind, Gnome, Kde, SourceCount };

    void refreshStale();
    enum class Reason { Stale, Changed };
    void ask(Source source, Reason reason);
    static bool readAnswer(Source source, const QDBusMessage& reply);

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    double m_refreshSeconds;
    double m_askedAt = -1.0;
    std::array<bool, SourceCount> m_holds{};
    std::array<bool, SourceCount> m_pending{};
    // A change was announced while a query was out: its answer may predate the change.
    std::array<bool, SourceCount> m_askAgain{};
    std::array<bool, SourceCount> m_reportedFailure{};
};

} // namespace velmora
