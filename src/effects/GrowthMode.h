#pragma once

#include <vector>

namespace velmora {

// The direction an edge effect grows in from the edge of its rectangle.
enum class GrowthMode { outward, inward };

using GrowthModes = std::vector<GrowthMode>;

} // namespace velmora
