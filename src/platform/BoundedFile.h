#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// A whole regular file of at most `maxBytes`; none for anything else (missing, a folder, a FIFO
// or device that could block, a larger file). Safe to call on any path, from any thread.
std::optional<QByteArray> readBoundedFile(const QString& path, qint64 maxBytes);

// The same file read a piece at a time, for a file that should not sit whole in memory.
class BoundedFileReader final
{
public:
    // Opens `path` when it is a regular file of at most `maxBytes`.
    BoundedFileReader(const QString& path, qint64 maxBytes);
    ~BoundedFileReader();
    BoundedFileReader(const BoundedFileReader&) = delete;
    BoundedFileReader& operator=(const BoundedFileReader&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The size when opened.
    qint64 size() const { return m_size; }

    // Reads up to `count` further bytes into `into`: the number read, 0 at the end of the file,
    // -1 when reading fails or the file has grown past the bound.
    qsizetype read(char* into, qsizetype count);

private:
    int m_fd = -1;
    qint64 m_maxBytes = 0;
    qint64 m_size = 0;
    qint64 m_read = 0;
};

} // namespace velmora
