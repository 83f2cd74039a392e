#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace velmora {

// Local-time conversions without a look at the time-zone file each time. With TZ unset, the C
// library stats "/etc/localtime" at every conversion to notice a new zone (several times a second
// here). This names the file in TZ once, so the zone is read once, and reads it again only when
// the file or its folder reports a change. A TZ the user set is left alone.
class TimeZoneFollower final : public QObject
{
    Q_OBJECT

public:
    explicit TimeZoneFollower(const QString& zoneFile = QStringLiteral("/etc/localtime"),
                              QObject* parent = nullptr);

    // False when the user's own TZ is in force and nothing is followed.
    bool isFollowing() const { return m_following; }

private:
    void onChanged();
    QString identity() const;
    void rearm();

    QString m_zoneFile;
    QString m_identity;
    QFileSystemWatcher m_watcher;
    bool m_following = false;
    bool m_alternate = false;
};

} // namespace velmora
