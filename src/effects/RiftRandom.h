#pragma once

#include "effects/SplitMix64Generator.h"

namespace velmora {

// The generator a rift's shapes draw from: the seed advanced by one SplitMix64 step, so the
// first output is the mix of the seed plus twice the increment.
inline SplitMix64Generator riftGenerator(quint64 seed)
{
    return SplitMix64Generator(seed + 0x9E3779B97F4A7C15ULL);
}

} // namespace velmora
