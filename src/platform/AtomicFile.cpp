#include "platform/AtomicFile.h"

#include "platform/StorageLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

} // namespace velmora::AtomicFile
