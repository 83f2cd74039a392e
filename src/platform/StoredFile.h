#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>

namespace velmora {

// One file the program keeps in its folder. It is read and written at its own path or, while
// something other than a regular file stands there (a folder, a pipe), at the first "<name>.N"
// beside it that is free or a regular file: the blocker is left alone and no data is lost to it.
// The stand-in and every failed write are said in the log.
class StoredFile final
{
public:
    static constexpr int kMaxStandIns = 99;

    StoredFile(const QString& folder, const QString& fileName);

    const QString& folder() const { return m_folder; }
    const QString& fileName() const { return m_fileName; }
    const QString& ownPath() const { return m_ownPath; }

    // Where the file is read and written now: its own path, or its stand-in while that is
    // blocked (said once per stand-in). With every stand-in blocked too, its own path, where
    // writes then fail.
    QString path();

    // Makes the folder and writes `bytes` atomically at `path` (a result of path()). A failure
    // leaves the file as it was and is logged, once until a write succeeds again.
    bool write(const QString& path, const QByteArray& bytes, AtomicFile::Sync sync = AtomicFile::Sync::Now);

    // Removes the temporary files that a killed write left beside the file (and its stand-in).
    // Only at start, before the first write.
    void removeStaleTemporaries();

private:
    QString m_folder;
    QString m_fileName;
    QString m_ownPath;
    QString m_announcedStandIn;
    bool m_writeFailureLogged = false;
};

} // namespace velmora
