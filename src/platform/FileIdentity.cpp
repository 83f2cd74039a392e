#include "platform/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace velmora {

namespace {
qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_nsec);
}
} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim),
                        nanoseconds(st.st_ctim)};
}

} // namespace velmora
