#pragma once

namespace velmora {

// Seconds on a clock that only moves forwards: animations and throttles time themselves by it,
// so a step of the wall clock neither freezes nor ends them. Its origin is arbitrary.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    virtual double seconds() const = 0;
};

} // namespace velmora
