#pragma once

#include <QString>

namespace velmora {

// The short duration texts of the tray popover ("59s", "1m", "1h 1m" and "1m 1s").
namespace DurationFormat {

// Whole seconds as "Ns", "Nm" (seconds dropped) or "Nh Mm"; a negative value counts as 0.
QString formatDuration(qint64 seconds);

// Seconds rounded to the nearest whole second (halves away from zero), then "Ns", "Nm Ss" or
// "Nh Mm". A value that is not a number, or is negative, counts as 0.
QString formatUsageDuration(double seconds);

} // namespace DurationFormat
} // namespace velmora
