#include "platform/BoundedFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

std::optional<QByteArray> readBoundedFile(const QString& path, qint64 maxBytes)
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
    std::optional<QByteArray> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
        QByteArray bytes;
        bytes.reserve(qsizetype(st.st_size));
        char buffer[65536];
        bool failed = false;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0)
                break;
            // A file that grows while it is read must still stay within the bound.
            if (bytes.size() + n > maxBytes) {
                failed = true;
                break;
            }
            bytes.append(buffer, qsizetype(n));
        }
        if (!failed)
            result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

} // namespace velmora
