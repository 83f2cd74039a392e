#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velmora {

// What the file system says about a file without reading it: enough to tell that the file at a
// path is no longer the one we last read or wrote. An atomic replacement brings a new inode; an
// edit in place moves the size or the status-change time, which, unlike the modification time,
// no program can set back.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since 1970
    qint64 changedNs = 0;  // status change (any write, rename, chmod or utimensat), since 1970

    bool operator==(const FileIdentity&) const = default;

    // None when nothing stands at `path` or it is not a regular file (symbolic links followed).
    static std::optional<FileIdentity> of(const QString& path);
};

} // namespace velmora
