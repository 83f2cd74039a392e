#pragma once

namespace velmora {

// What the edge generators read: strength (already floored by the caller), density, and whether
// tendrils may put out side twigs.
struct EdgeEffectParams
{
    double intensity = 0;
    double density = 0;
    bool branching = true;
};

} // namespace velmora
