#include "platform/BoundedFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

BoundedFileReader::BoundedFileReader(const QString& path, qint64 maxBytes) : m_maxBytes(maxBytes)
{
    // A NUL would cut the path short and open another file than the one named.
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return;
    const QByteArray name = QFile::encodeName(path);
    // Opening a device can have effects of its own, so only what is a regular file now gets
    // opened; the check after opening covers a swap in between.
    struct stat st{};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = st.st_size;
}

BoundedFileReader::~BoundedFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype BoundedFileReader::read(char* into, qsizetype count)
{
    if (m_fd < 0)
        return -1;
    ssize_t n = -1;
    do {
        n = ::read(m_fd, into, std::size_t(count));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return -1;
    // A file that grows while it is read must still stay within the bound.
    m_read += n;
    if (m_read > m_maxBytes)
        return -1;
    return qsizetype(n);
}

std::optional<QByteArray> readBoundedFile(const QString& path, qint64 maxBytes)
{
    BoundedFileReader reader(path, maxBytes);
    if (!reader.isOpen())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(reader.size()));
    char buffer[65536];
    for (;;) {
        const qsizetype n = reader.read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

} // namespace velmora
