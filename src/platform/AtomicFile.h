#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// Whole-file reads and atomic whole-file writes for the program's stored files.
namespace AtomicFile {

// Stored files are small (a 14-day readings file is about 2 MB); anything far larger is not ours.
inline constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

// The file's bytes, or none when it cannot be read (missing, a folder, no permission, larger
// than `maxBytes`).
std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kMaxFileSize);

// Whether something other than a folder stands at `path`: once read() has given none, this
// tells a damaged file (unreadable, not a regular file) from one that is simply missing.
bool existsButUnreadable(const QString& path);

// When a write reaches the disk itself.
enum class Sync {
    // Before the rename: after a power cut the file holds the old or the new content.
    Now,
    // Left to the system (or to the next write with Sync::Now): the rename is as atomic for every
    // reader and for a killed program, but a power cut may cost this content. For a value that is
    // written often and written again with Sync::Now soon after.
    Later,
};

// Writes `bytes` through a temporary file "<path>.XXXXXX" that replaces `path` only once all of
// it is written, so a reader never sees half a file and a failed write (a full disk) leaves the
// old file as it was. Answers whether the new content is in place; on failure `error`, when
// given, says why.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr, Sync sync = Sync::Now);

// As write() with Sync::Now, except that a symbolic link at `path` is replaced by the new file
// instead of being written through: for a file whose link may point at something not ours.
bool replace(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Removes the temporary files that write() leaves beside `path` when the program is killed
// between writing and renaming: regular files named "<path>.XXXXXX" (six letters or digits).
// Only for the program's start, while no write to `path` is under way. Answers how many went.
int removeStaleTemporaries(const QString& path);

// Renames a damaged file to "<path>.corrupt", replacing an older one, so that the next
// write does not destroy what may still be rescued. Answers whether the file was moved.
bool moveAside(const QString& path);

// Writes `tail` over the end of an existing file, from `offset` on, in one write call: a killed
// process leaves either the old or the new content, never part of it. Only while the file is
// still `expectedSize` bytes long (the file the caller knows). A write that fails part-way is
// undone as far as possible (the file cut back and `oldTail` put back at `offset`); a reader
// must still expect an unfinished end after a power cut. Answers whether the new end is in place.
bool rewriteTail(const QString& path, qint64 expectedSize, qint64 offset, const QByteArray& tail,
                 const QByteArray& oldTail);

} // namespace AtomicFile
} // namespace velmora
