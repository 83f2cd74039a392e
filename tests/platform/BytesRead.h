#pragma once

#include <QFile>
#include <QtGlobal>

namespace velmora::test {

// Bytes this process has read through read calls so far ("rchar" of /proc/self/io): shows
// whether a file was read, and how much of it, without a seam in the code under test.
inline qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace velmora::test
