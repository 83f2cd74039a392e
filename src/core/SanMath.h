#pragma once

#include <QtGlobal>

#include <cmath>

namespace velmora {

// Safe conversions of SAN and second counts to whole numbers. Converting a NaN or an out-of-range
// double to an integer is undefined in C++, so every rounding for display goes through here.
namespace SanMath {

// Rounded to the nearest integer, halves away from zero, after clamping into [lo, hi];
// a NaN gives `nanValue`.
inline qint64 roundClamped(double v, qint64 lo, qint64 hi, qint64 nanValue)
{
    if (std::isnan(v))
        return nanValue;
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<qint64>(std::llround(v));
}

// Integer part (towards zero) after the same clamping.
inline qint64 truncClamped(double v, qint64 lo, qint64 hi, qint64 nanValue)
{
    if (std::isnan(v))
        return nanValue;
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<qint64>(std::trunc(v));
}

// A SAN value as shown to the user: 0 to 100, halves away from zero; a NaN shows as 0, the
// same band (critical) the state gives it.
inline int roundedSan(double san) { return static_cast<int>(roundClamped(san, 0, 100, 0)); }

} // namespace SanMath
} // namespace velmora
