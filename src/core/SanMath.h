#pragma once

#include <QtGlobal>

#include <cmath>

namespace velmora {

// Safe conversions of SAN and second counts to whole numbers. Converting a NaN or an out-of-range
// double to an integer is undefined in C++, so every rounding for display goes through here.
namespace SanMath {

namespace detail {
// NaN and the ends of [lo, hi] first, so that `whole` only ever sees a double inside the range.
template<typename Whole>
qint64 clamped(double v, qint64 lo, qint64 hi, qint64 nanValue, Whole whole)
{
    if (std::isnan(v))
        return nanValue;
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return whole(v);
}
} // namespace detail

// Rounded to the nearest integer, halves away from zero, after clamping into [lo, hi];
// a NaN gives `nanValue`.
inline qint64 roundClamped(double v, qint64 lo, qint64 hi, qint64 nanValue)
{
    return detail::clamped(v, lo, hi, nanValue, [](double x) { return static_cast<qint64>(std::llround(x)); });
}

// Integer part (towards zero) after the same clamping.
inline qint64 truncClamped(double v, qint64 lo, qint64 hi, qint64 nanValue)
{
    return detail::clamped(v, lo, hi, nanValue, [](double x) { return static_cast<qint64>(std::trunc(x)); });
}

// A SAN value as shown to the user: 0 to 100, halves away from zero; a NaN shows as 0, the
// same band (critical) the state gives it.
inline int roundedSan(double san) { return static_cast<int>(roundClamped(san, 0, 100, 0)); }

} // namespace SanMath
} // namespace velmora
