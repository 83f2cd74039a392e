#pragma once

#include "effects/RandomSource.h"

#include <array>
#include <cstddef>

namespace velmora {

// The kernel's secure random bytes, fetched a few KiB at a time so that a draw costs no system
// call. Effects that must look different every time draw from it; it cannot be seeded.
class SystemRandomSource final : public RandomSource
{
public:
    quint64 next() override;

    // One source per thread, so callers on any thread need no lock.
    static SystemRandomSource& forThisThread();

private:
    void refill();

    std::array<quint64, 512> m_buffer{};
    std::size_t m_used = 512;
    quint64 m_fallbackState = 0;
};

} // namespace velmora
