#pragma once

#include <cmath>
#include <numbers>

namespace velmora {

// An angle brought into [-π, π]; an angle that is not finite counts as 0.
inline double wrapAngle(double x)
{
    if (!std::isfinite(x))
        return 0;
    return std::remainder(x, 2 * std::numbers::pi);
}

} // namespace velmora
