#include "platform/linux/SteadyClock.h"

#include <ctime>

namespace velmora {

double SteadyClock::seconds() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace velmora
