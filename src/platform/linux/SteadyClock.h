#pragma once

#include "platform/MonotonicClock.h"

namespace velmora {

// The kernel's monotonic clock.
class SteadyClock final : public MonotonicClock
{
public:
    double seconds() const override;
};

} // namespace velmora
