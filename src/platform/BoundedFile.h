#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// A regular file of at most a given size, open for reading from its start.
class BoundedFile final
{
public:
    // None for anything but a regular file of at most `maxBytes` (missing, a folder, a FIFO or
    // device that could block, a larger file). Safe to call on any path, from any thread.
    static std::optional<BoundedFile> open(const QString& path, qint64 maxBytes);

    BoundedFile(BoundedFile&& other) noexcept;
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;
    BoundedFile& operator=(BoundedFile&&) = delete;
    ~BoundedFile();

    // The size when it was opened.
    qint64 size() const { return m_size; }
    // Up to `length` bytes into `out`: how many, 0 at the end of the file, -1 on a failure.
    qsizetype read(char* out, qsizetype length);

private:
    BoundedFile(int fd, qint64 size) : m_fd(fd), m_size(size) {}

    int m_fd = -1;
    qint64 m_size = 0;
};

// A whole regular file of at most `maxBytes`; none for anything else, as BoundedFile::open says,
// and for a file that grows past the bound while it is read.
std::optional<QByteArray> readBoundedFile(const QString& path, qint64 maxBytes);

} // namespace velmora
