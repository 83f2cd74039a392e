#include "platform/AtomicFile.h"

#include "platform/StorageLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::AtomicFile {

namespace {
// Stored files are small (a 14-day readings file is about 2 MB); anything far larger is not ours.
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;
} // namespace

std::optional<QByteArray> read(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || f.size() > kMaxFileSize || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

bool existsButUnreadable(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool moveAside(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    if (moved)
        qCWarning(lcStorage, "[SAN-STORE] %s could not be read; kept as %s", qUtf8Printable(path),
                  qUtf8Printable(aside));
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
