#pragma once

#include "platform/Clock.h"

namespace velmora {

// The machine's real-time clock.
class SystemClock final : public Clock
{
public:
    double now() const override;
};

} // namespace velmora
