#pragma once

#include <QtGlobal>

namespace velmora {

// A source of uniformly random 64-bit words and the draws the effects make from it. The draws
// are exact, so a seeded source gives the same geometry bit for bit; empty or non-finite ranges
// answer their low end instead of looping or dividing by zero.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // The next 64 random bits.
    virtual quint64 next() = 0;

    // An integer in [0, n), by multiply-high with rejection; 0 for n = 0 (nothing drawn).
    quint64 bounded(quint64 n);
    // An integer in [lo, hi); lo when the range is empty.
    qint64 integer(qint64 lo, qint64 hi);
    // An integer in [lo, hi]; lo when hi < lo.
    qint64 integerClosed(qint64 lo, qint64 hi);
    // U[lo, hi): never hi (redrawn when rounding reaches it); lo when lo == hi or a bound or
    // the range is not finite.
    double uniform(double lo, double hi);
    // U[lo, hi]: hi is reachable; lo when a bound or the range is not finite.
    double uniformClosed(double lo, double hi);
    // A fair boolean: bit 17 of one output is 0.
    bool coin();
};

} // namespace velmora
