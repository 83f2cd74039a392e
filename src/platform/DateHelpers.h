#pragma once

#include <QString>

namespace velmora {

// Calendar arithmetic on wall-clock seconds (since 1970) in the local time zone, and the
// conversions between the two epochs the program stores: JSON dates count from 2001-01-01 UTC,
// the stored tick times from 1970.
namespace DateHelpers {

inline constexpr double kReferenceDateOffset = 978307200.0; // 2001-01-01 minus 1970-01-01, in seconds

// "yyyy-MM-dd" of the local calendar day holding `unixSeconds`, Gregorian, C-locale digits.
QString dayKey(double unixSeconds);

// The first instant of the local day holding `unixSeconds` (days of 23 or 25 hours included).
double startOfDay(double unixSeconds);

// The first instant of the local day after the one holding `unixSeconds`.
double startOfNextDay(double unixSeconds);

// The local hour of day, 0 to 23.
int localHour(double unixSeconds);

inline double toReferenceSeconds(double unixSeconds) { return unixSeconds - kReferenceDateOffset; }
inline double fromReferenceSeconds(double referenceSeconds) { return referenceSeconds + kReferenceDateOffset; }

} // namespace DateHelpers
} // namespace velmora
