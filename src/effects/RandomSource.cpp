#include "effects/RandomSource.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

// The 128-bit product of the bounded draw; __extension__ keeps the compiler's type past -pedantic.
__extension__ using Product = unsigned __int128;

constexpr quint64 kMantissaMask = (quint64(1) << 53) - 1;
constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;

bool finiteRange(double lo, double hi) { return std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo); }

} // namespace

quint64 RandomSource::bounded(quint64 n)
{
    if (n == 0)
        return 0;
    Product m = static_cast<Product>(next()) * n;
    quint64 low = static_cast<quint64>(m);
    if (low < n) {
        const quint64 t = (0 - n) % n;
        while (low < t) {
            m = static_cast<Product>(next()) * n;
            low = static_cast<quint64>(m);
        }
    }
    return static_cast<quint64>(m >> 64);
}

qint64 RandomSource::integer(qint64 lo, qint64 hi)
{
    if (hi <= lo)
        return lo;
    return lo + static_cast<qint64>(bounded(static_cast<quint64>(hi) - static_cast<quint64>(lo)));
}

qint64 RandomSource::integerClosed(qint64 lo, qint64 hi)
{
    if (hi < lo)
        return lo;
    // The span of [min, max] does not fit: any 64-bit word is in range.
    const quint64 span = static_cast<quint64>(hi) - static_cast<quint64>(lo) + 1;
    if (span == 0)
        return static_cast<qint64>(next());
    return lo + static_cast<qint64>(bounded(span));
}

double RandomSource::uniform(double lo, double hi)
{
    if (lo == hi || !finiteRange(lo, hi))
        return lo;
    for (;;) {
        const quint64 r = next() & kMantissaMask;
        const double v = (static_cast<double>(r) * kTwoToMinus53) * (hi - lo) + lo;
        if (v != hi)
            return v;
    }
}

double RandomSource::uniformClosed(double lo, double hi)
{
    if (!finiteRange(lo, hi))
        return lo;
    const quint64 k = bounded((quint64(1) << 53) + 1);
    if (k == (quint64(1) << 53))
        return hi;
    return (static_cast<double>(k) * kTwoToMinus53) * (hi - lo) + lo;
}

bool RandomSource::coin() { return (next() & (quint64(1) << 17)) == 0; }

} // namespace velmora
