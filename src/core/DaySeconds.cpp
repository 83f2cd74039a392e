#include "core/DaySeconds.h"

#include <algorithm>
#include <cmath>

namespace velmora::DaySeconds {

qint64 clamped(qint64 seconds)
{
    return std::clamp<qint64>(seconds, 0, kMax);
}

double clamped(double seconds, double weight)
{
    // std::clamp would keep a NaN.
    if (std::isnan(seconds))
        return 0.0;
    return std::clamp(seconds, 0.0, static_cast<double>(kMax) * weight);
}

qint64 minutesClamped(qint64 minutes)
{
    return std::clamp<qint64>(minutes, 0, kMax / 60);
}

} // namespace velmora::DaySeconds
