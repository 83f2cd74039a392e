#pragma once

#include <QtGlobal>

namespace velmora {

// Bounds for counts of one day read back from a store. A store edited by hand or by another
// program may hold any value; a count past what a day can hold would be shown as it is and
// would overflow the sums made from it.
namespace DaySeconds {

// The longest local day: 25 hours, on the day the clocks go back.
inline constexpr qint64 kMax = 25 * 3600;

// Whole seconds of one day, brought into 0 .. kMax.
qint64 clamped(qint64 seconds);
// Seconds of one day that each count up to `weight` times (weighted seconds), brought into
// 0 .. kMax x weight; a NaN reads as 0.
double clamped(double seconds, double weight = 1.0);
// Whole minutes of one day, brought into 0 .. kMax / 60.
qint64 minutesClamped(qint64 minutes);

} // namespace DaySeconds
} // namespace velmora
