#pragma once

#include <QByteArray>
#include <QFile>

namespace velmora::bench {

// A memory figure of this process in MB (a field of /proc/self/status: "VmRSS:", "VmHWM:", the
// peak since the last reset); -1 when unknown.
inline double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1.0;
}

} // namespace velmora::bench
