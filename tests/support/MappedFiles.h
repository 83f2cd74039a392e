#pragma once

#include <QByteArray>
#include <QFile>

namespace velmora::test {

// How many mappings of this process are of files whose path holds `name` (from /proc/self/maps);
// -1 when the map cannot be read.
inline int mappedFiles(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray& line : maps.readAll().split('\n'))
        count += line.contains(name) ? 1 : 0;
    return count;
}

} // namespace velmora::test
