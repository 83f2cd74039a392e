#include "platform/linux/ResidentFilePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace velmora::ResidentFilePages {

namespace {

struct Mapping {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    bool readOnlyFile = false;
    bool copiedPages = true; // until its "Anonymous:" line says otherwise
};

// The process's mappings as /proc/self/smaps lists them, in address order.
std::vector<Mapping> mappings()
{
    std::vector<Mapping> found;
    std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps)
        return found;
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
            const bool file = inode != 0 && pathAt > 0 && line[pathAt] == '/';
            found.push_back({from, to, file && perms[0] == 'r' && perms[1] != 'w', true});
        } else if (!found.empty() && std::sscanf(line, "Anonymous: %lu kB", &kib) == 1) {
            found.back().copiedPages = kib != 0;
        }
    }
    std::fclose(smaps);
    return found;
}

// Whether [start, end) is covered, without a gap, by read-only mappings of files that hold no
// page of their own (a private copy made by a write before the mapping was made read-only, as
// the loader's relocations are, would be reset to the file's bytes).
bool onlyUntouchedFileMappings(const std::vector<Mapping>& mappings, std::uintptr_t start, std::uintptr_t end)
{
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

std::size_t release(std::span<const Range> ranges)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return 0;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    std::vector<Mapping> found;
    bool read = false;
    std::size_t released = 0;
    for (const Range& range : ranges) {
        const auto begin = reinterpret_cast<std::uintptr_t>(range.data);
        if (!range.data || range.size == 0 || range.size > UINTPTR_MAX - begin)
            continue;
        // Only whole pages: the pages at either end may hold other data still in use.
        const std::uintptr_t start = (begin + page - 1) / page * page;
        const std::uintptr_t end = (begin + range.size) / page * page;
        if (start >= end)
            continue;
        if (!std::exchange(read, true))
            found = mappings();
        if (onlyUntouchedFileMappings(found, start, end)
            && madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
            ++released;
    }
    return released;
}

bool release(const void* data, std::size_t size)
{
    const Range range{data, size};
    return release(std::span(&range, 1)) == 1;
}

} // namespace velmora::ResidentFilePages
