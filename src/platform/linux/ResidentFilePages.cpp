#include "platform/linux/ResidentFilePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace velmora::ResidentFilePages {

namespace {

struct Mapping {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    bool readOnlyFile = false;
    bool copiedPages = true; // until its "Anonymous:" line says otherwise
};

// Whether [start, end) is covered, without a gap, by read-only mappings of files that hold no
// page of their own (a private copy made by a write before the mapping was made read-only, as
// the loader's relocations are, would be reset to the file's bytes), as /proc/self/smaps lists
// them (in address order).
bool onlyUntouchedFileMappings(std::uintptr_t start, std::uintptr_t end)
{
    std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps)
        return false;
    std::vector<Mapping> mappings;
    char line[4096 + 256];
    while (std::fgets(line, sizeof line, smaps)) {
        unsigned long from = 0;
        unsigned long to = 0;
        char perms[5] = {};
        unsigned long offset = 0;
        char device[16] = {};
        unsigned long inode = 0;
        int pathAt = 0;
        unsigned long kib = 0;
        if (std::sscanf(line, "%lx-%lx %4s %lx %15s %lu %n", &from, &to, perms, &offset, device, &inode, &pathAt) >= 6) {
            if (from >= end)
                break;
            const bool file = inode != 0 && pathAt > 0 && line[pathAt] == '/';
            mappings.push_back({from, to, file && perms[0] == 'r' && perms[1] != 'w', true});
        } else if (!mappings.empty() && std::sscanf(line, "Anonymous: %lu kB", &kib) == 1) {
            mappings.back().copiedPages = kib != 0;
        }
    }
    std::fclose(smaps);
    std::uintptr_t covered = start;
    for (const Mapping& m : mappings) {
        if (m.to <= covered)
            continue;
        if (m.from > covered || !m.readOnlyFile || m.copiedPages)
            return false;
        covered = m.to;
        if (covered >= end)
            return true;
    }
    return false;
}

} // namespace

bool release(const void* data, std::size_t size)
{
    if (!data || size == 0)
        return false;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return false;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    if (size > UINTPTR_MAX - begin)
        return false;
    // Only whole pages: the pages at either end may hold other data still in use.
    const std::uintptr_t start = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + size) / page * page;
    if (start >= end || !onlyUntouchedFileMappings(start, end))
        return false;
    return madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0;
}

} // namespace velmora::ResidentFilePages
