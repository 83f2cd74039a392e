#pragma once

#include <limits>

namespace velmora::test {

// The numbers no stored or computed value may end up as, for the cases that feed them in.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace velmora::test
