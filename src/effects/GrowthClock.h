#pragma once

#include <optional>

namespace velmora {

// The retreat a controller hands its effect views: when set, the view rewinds (or fades) over
// `duration` seconds from `startedAt`, a time on the view's monotonic clock.
struct RetreatTiming
{
    bool retreating = false;
    std::optional<double> startedAt;
    double duration = 0;

    bool operator==(const RetreatTiming&) const = default;
};

// Growth progress (a fraction of the growth duration, not capped at 1) and the sway time of one
// frame.
struct GrowthFrame
{
    double progress = 0;
    double time = 0;
};

namespace GrowthClock {

// The remaining share of a retreat at `now` (1 before it starts, 0 once it is over), or none
// when no retreat is under way.
std::optional<double> retreatRemaining(double now, const RetreatTiming& retreat);
// Growth since `startedAt`, or during a retreat the fully grown state run back to nothing.
// A growth duration that is not positive and finite grows at once.
GrowthFrame growthAt(double now, double startedAt, double duration, const RetreatTiming& retreat);
// A loop's time at `now`: the time since `startedAt` modulo the loop length (sign kept); 0 for
// a loop length that is not positive and finite.
double loopTime(double now, double startedAt, double loopLength);
// The opacity of a field that fades out as it retreats: 1, or the remaining share of the retreat.
double retreatOpacity(double now, const RetreatTiming& retreat);

} // namespace GrowthClock
} // namespace velmora
