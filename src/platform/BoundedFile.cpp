#include "platform/BoundedFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

std::optional<BoundedFile> BoundedFile::open(const QString& path, qint64 maxBytes)
{
    // A NUL would cut the path short and open another file than the one named.
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // Opening a device can have effects of its own, so only what is a regular file now gets
    // opened; the check after opening covers a swap in between.
    struct stat st{};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return std::nullopt;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    return BoundedFile(fd, qint64(st.st_size));
}

BoundedFile::BoundedFile(BoundedFile&& other) noexcept : m_fd(other.m_fd), m_size(other.m_size)
{
    other.m_fd = -1;
}

BoundedFile::~BoundedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype BoundedFile::read(char* out, qsizetype length)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, out, size_t(length));
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? -1 : qsizetype(n);
    }
}

std::optional<QByteArray> readBoundedFile(const QString& path, qint64 maxBytes)
{
    std::optional<BoundedFile> file = BoundedFile::open(path, maxBytes);
    if (!file)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(file->size()));
    char buffer[65536];
    for (;;) {
        const qsizetype n = file->read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        // A file that grows while it is read must still stay within the bound.
        if (bytes.size() + n > maxBytes)
            return std::nullopt;
        bytes.append(buffer, n);
    }
}

} // namespace velmora
