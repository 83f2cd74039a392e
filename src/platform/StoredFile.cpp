#include "platform/StoredFile.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/StorageLog.h"

#include <QFileInfo>

namespace velmora {

namespace {

// Something stands at `path` that a write would have to destroy or cannot replace.
bool blocked(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

} // namespace

StoredFile::StoredFile(const QString& folder, const QString& fileName)
    : m_folder(folder), m_fileName(fileName), m_ownPath(folder + QLatin1Char('/') + fileName)
{
}

QString StoredFile::path()
{
    if (!blocked(m_ownPath))
        return m_ownPath;
    for (int n = 1; n <= kMaxStandIns; ++n) {
        const QString standIn = m_ownPath + QLatin1Char('.') + QString::number(n);
        if (blocked(standIn))
            continue;
        if (standIn != m_announcedStandIn) {
            m_announcedStandIn = standIn;
            qCWarning(lcStorage, "[SAN-STORE] %s is not a regular file and is left alone; %s is kept in %s instead",
                      qUtf8Printable(m_ownPath), qUtf8Printable(m_fileName), qUtf8Printable(standIn));
        }
        return standIn;
    }
    return m_ownPath;
}

bool StoredFile::write(const QString& path, const QByteArray& bytes, AtomicFile::Sync sync)
{
    ProgramFolder::ensure(m_folder); // a folder that cannot be made shows as the failed write below
    QString error;
    if (AtomicFile::write(path, bytes, &error, sync)) {
        m_writeFailureLogged = false;
        return true;
    }
    if (!m_writeFailureLogged) {
        m_writeFailureLogged = true;
        qCWarning(lcStorage, "[SAN-STORE] cannot write %s (%s); it keeps its last content and what was not "
                             "written is lost",
                  qUtf8Printable(path), qUtf8Printable(error));
    }
    return false;
}

void StoredFile::removeStaleTemporaries()
{
    AtomicFile::removeStaleTemporaries(m_ownPath);
    if (const QString current = path(); current != m_ownPath)
        AtomicFile::removeStaleTemporaries(current);
}

} // namespace velmora
