#include "support/SmallFileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace velmora::test {

SmallFileSystem::SmallFileSystem(qint64 bytes)
{
    if (!m_dir.isValid()) {
        m_start = FixtureStart::failed(QStringLiteral("cannot make a temporary folder"));
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("velmora-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        // Only root (or a user namespace) may mount; that is a missing tool, not a fault.
        m_start = FixtureStart::missing(QStringLiteral("cannot mount a small tmpfs here (%1); the full-disk case "
                                                       "needs root, as in CI")
                                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_mounted = true;
    m_start = FixtureStart::ok();
}

SmallFileSystem::~SmallFileSystem()
{
    // Detached, so a file still open somewhere cannot keep the mount (and the folder) behind.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == ENOSPC;
    const QByteArray chunk(4096, 'f');
    bool full = false;
    // Whole pages first, then single bytes for whatever a page no longer fits into.
    for (qsizetype size = chunk.size(); size > 0 && !full;) {
        const ssize_t n = ::write(fd, chunk.constData(), std::size_t(size));
        if (n < 0) {
            if (errno == ENOSPC) {
                if (size == 1)
                    full = true;
                size = 1;
                continue;
            }
            if (errno != EINTR)
                break;
        }
    }
    ::close(fd);
    return full;
}

} // namespace velmora::test
