#pragma once

#include <cstddef>
#include <span>

namespace velmora {

// Pages of files mapped read-only into the program (its own read-only data, a mapped font)
// stay counted as its resident memory long after it last read them. Letting go of them costs
// nothing but a fault from the page cache at the next read, which sees the same bytes.
namespace ResidentFilePages {

// Lets go of the whole pages inside [data, data + size) when every one of them lies in a
// read-only mapping of a file that holds none of its own copies of the file's pages; anything
// else (memory of its own, a writable mapping, a mapping written before it was made read-only,
// which a release would reset to zeros or to the file's bytes) is left alone. True when released.
bool release(const void* data, std::size_t size);

struct Range
{
    const void* data;
    std::size_t size;
};
// The same for each range, reading the process's mappings once; the number released.
std::size_t release(std::span<const Range> ranges);

} // namespace ResidentFilePages
} // namespace velmora
