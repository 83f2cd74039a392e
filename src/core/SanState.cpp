#include "core/SanState.h"

namespace velmora {

SanState sanStateFor(double value)
{
    // Every comparison with a NaN is false, so a NaN falls through to critical.
    if (value >= 70.0)
        return SanState::stable;
    if (value >= 40.0)
        return SanState::caution;
    if (value >= 20.0)
        return SanState::low;
    return SanState::critical;
}

} // namespace velmora
