#include "platform/linux/TimeZoneFollower.h"

#include <QByteArray>
#include <QDateTime>

#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace velmora {

namespace {

// The same file under two spellings: the C library reads the zone again only when TZ differs
// from the value it last read, so a change of the file is announced by switching spellings.
QByteArray zoneVariable(const QString& zoneFile, bool alternate)
{
    const QFileInfo info(zoneFile);
    const QString path = alternate ? info.absolutePath() + QStringLiteral("/./") + info.fileName()
                                   : info.absoluteFilePath();
    return QByteArrayLiteral(":") + QFile::encodeName(path);
}

} // namespace

TimeZoneFollower::TimeZoneFollower(const QString& zoneFile, QObject* parent)
    : QObject(parent), m_zoneFile(zoneFile)
{
    if (qEnvironmentVariableIsSet("TZ") && qgetenv("TZ") != zoneVariable(m_zoneFile, false))
        return;
    m_following = true;
    qputenv("TZ", zoneVariable(m_zoneFile, false));
    tzset();
    m_identity = identity();
    // The folder reports a file replaced by a rename or a new link; the file reports a rewrite.
    m_watcher.addPath(QFileInfo(m_zoneFile).absolutePath());
    rearm();
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TimeZoneFollower::onChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TimeZoneFollower::onChanged);
}

QString TimeZoneFollower::identity() const
{
    const QFileInfo info(m_zoneFile);
    if (!info.exists())
        return {};
    return info.canonicalFilePath() + u'|' + QString::number(info.size()) + u'|'
        + QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|'
        + QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

void TimeZoneFollower::rearm()
{
    // A replaced file drops out of the watch list.
    if (QFileInfo::exists(m_zoneFile) && !m_watcher.files().contains(m_zoneFile))
        m_watcher.addPath(m_zoneFile);
}

void TimeZoneFollower::onChanged()
{
    rearm();
    const QString now = identity();
    if (now == m_identity)
        return;
    m_identity = now;
    m_alternate = !m_alternate;
    qputenv("TZ", zoneVariable(m_zoneFile, m_alternate));
    tzset();
}

} // namespace velmora
