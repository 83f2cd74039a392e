#pragma once

#include "effects/RandomSource.h"

namespace velmora {

// The published SplitMix64 generator: geometry that must repeat for a seed draws from it. The
// seed becomes the state unchanged; each user owns its own generator.
class SplitMix64Generator final : public RandomSource
{
public:
    explicit SplitMix64Generator(quint64 seed) : state(seed) {}

    quint64 next() override { return splitMix64Next(); }
    quint64 splitMix64Next();

    quint64 state;
};

} // namespace velmora
