#include "effects/GrowthClock.h"

#include <algorithm>
#include <cmath>

namespace velmora::GrowthClock {

std::optional<double> retreatRemaining(double now, const RetreatTiming& retreat)
{
    if (!retreat.retreating || !retreat.startedAt || !(retreat.duration > 0))
        return std::nullopt;
    const double q = (now - *retreat.startedAt) / retreat.duration;
    if (std::isnan(q))
        return 1.0;
    return q >= 0 ? 1 - std::min(q, 1.0) : 1.0;
}

GrowthFrame growthAt(double now, double startedAt, double duration, const RetreatTiming& retreat)
{
    const bool usableDuration = std::isfinite(duration) && duration > 0;
    double time = now - startedAt;
    if (const std::optional<double> remaining = retreatRemaining(now, retreat))
        time = std::max(*remaining * (usableDuration ? duration : 0.0), 0.0);
    if (!std::isfinite(time))
        time = 0;
    double progress = usableDuration ? time / duration : (time > 0 ? 1.0 : 0.0);
    if (!(progress > 0))
        progress = 0;
    return {progress, time};
}

double loopTime(double now, double startedAt, double loopLength)
{
    if (!std::isfinite(loopLength) || !(loopLength > 0))
        return 0;
    const double t = std::fmod(now - startedAt, loopLength);
    return std::isfinite(t) ? t : 0.0;
}

double retreatOpacity(double now, const RetreatTiming& retreat) { return retreatRemaining(now, retreat).value_or(1.0); }

} // namespace velmora::GrowthClock
