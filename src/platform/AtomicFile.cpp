#include "platform/AtomicFile.h"

#include "platform/StorageLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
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

} // namespace velmora::AtomicFile
