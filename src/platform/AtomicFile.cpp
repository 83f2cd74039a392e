#include "platform/AtomicFile.h"

#include "platform/StorageLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::AtomicFile {

std::optional<QByteArray> read(const QString& path, qint64 maxBytes)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || f.size() > maxBytes || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

bool existsButUnreadable(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// A new file "<path>.XXXXXX" (six letters or digits, as removeStaleTemporaries() expects) with
// the mode of the file it will replace; -1 with errno set when none can be made.
int createTemporary(const QByteArray& path, QByteArray& temporaryPath)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = path + '.';
        for (int i = 0; i < 6; ++i)
            temporaryPath += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        struct stat target{};
        if (fd >= 0 && ::stat(path.constData(), &target) == 0 && S_ISREG(target.st_mode))
            ::fchmod(fd, target.st_mode & 07777); // as QSaveFile does; a failure leaves the default mode
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// Temporary file and rename as QSaveFile does; with `syncData` the bytes reach the disk before
// the rename. The rename replaces whatever stands at `path`, a symbolic link included.
bool writeByRename(const QString& path, const QByteArray& bytes, QString* error, bool syncData)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporaryPath;
    const auto fail = [error](const QByteArray& temporary) {
        const int cause = errno;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(cause));
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return false;
    };
    struct stat st{};
    if (::stat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return fail({});
    }
    const int fd = createTemporary(target, temporaryPath);
    if (fd < 0)
        return fail({});
    bool written = writeAll(fd, bytes);
    if (written && syncData)
        written = ::fdatasync(fd) == 0;
    const int writeError = errno;
    // close() reports the errors of writes the file system deferred (a full disk, a quota).
    if (::close(fd) != 0 || !written) {
        if (!written)
            errno = writeError;
        return fail(temporaryPath);
    }
    if (::rename(temporaryPath.constData(), target.constData()) != 0)
        return fail(temporaryPath);
    return true;
}

} // namespace

bool write(const QString& path, const QByteArray& bytes, QString* error, Sync sync)
{
    if (sync == Sync::Later)
        return writeByRename(path, bytes, error, false);
    QSaveFile f(path);
    const auto fail = [&f, error](const QString& why) {
        if (error)
            *error = why;
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    // QSaveFile buffers small writes, and a write that fails only when that buffer is flushed
    // (ENOSPC on a full disk) does not stop commit() from renaming the short temporary file
    // over the old one. So the bytes are flushed and synced, and every error checked, first.
    if (f.write(bytes) != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError)
        return fail(f.errorString());
    if (::fdatasync(f.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool replace(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeByRename(path, bytes, error, true);
}

int removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const auto isTemporarySuffix = [](QStringView suffix) {
        return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
                   const char16_t u = c.unicode();
                   return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
               });
    };
    int removed = 0;
    const QFileInfoList entries =
        target.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(prefix) || !isTemporarySuffix(QStringView(name).mid(prefix.size())))
            continue;
        if (QFile::remove(entry.filePath())) {
            ++removed;
            qCInfo(lcStorage, "[SAN-STORE] removed %s, left over from an interrupted write",
                   qUtf8Printable(entry.filePath()));
        }
    }
    return removed;
}

bool moveAside(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    QFile file(path);
    const bool moved = file.rename(aside);
    if (moved)
        qCWarning(lcStorage, "[SAN-STORE] %s could not be read; kept as %s", qUtf8Printable(path),
                  qUtf8Printable(aside));
    else
        qCWarning(lcStorage, "[SAN-STORE] %s could not be read and cannot be kept as %s (%s); it is not replaced",
                  qUtf8Printable(path), qUtf8Printable(aside), qUtf8Printable(file.errorString()));
    return moved;
}

namespace {

bool writeAt(int fd, const QByteArray& bytes, qint64 offset)
{
    ssize_t n = -1;
    do {
        n = ::pwrite(fd, bytes.constData(), std::size_t(bytes.size()), off_t(offset));
    } while (n < 0 && errno == EINTR);
    return n == bytes.size();
}

} // namespace

bool rewriteTail(const QString& path, qint64 expectedSize, qint64 offset, const QByteArray& tail,
                 const QByteArray& oldTail)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st{};
    bool done = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == expectedSize) {
        done = writeAt(fd, tail, offset);
        if (!done) {
            // Half a tail (a full disk): back to the old end.
            if (::ftruncate(fd, off_t(expectedSize)) != 0 || !writeAt(fd, oldTail, offset))
                qCWarning(lcStorage, "[SAN-STORE] %s: an unfinished append could not be undone",
                          qUtf8Printable(path));
        }
    }
    ::close(fd);
    return done;
}

} // namespace velmora::AtomicFile
