#pragma once

#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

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

// How many pages of this process's memory in [data, data + size) are resident (from
// /proc/self/pagemap); -1 when it cannot be read.
inline int residentPages(const void* data, std::size_t size)
{
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    if (!pagemap.open(QIODevice::ReadOnly))
        return -1;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data) / page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size + page - 1) / page;
    int resident = 0;
    for (std::uintptr_t p = begin; p < end; ++p) {
        quint64 entry = 0;
        if (!pagemap.seek(static_cast<qint64>(p * sizeof entry))
            || pagemap.read(reinterpret_cast<char*>(&entry), sizeof entry) != sizeof entry)
            return -1;
        resident += (entry >> 63) != 0 ? 1 : 0;
    }
    return resident;
}

} // namespace velmora::test
