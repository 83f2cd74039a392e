#pragma once

#include "platform/MonotonicClock.h"

namespace velmora {

// A monotonic clock that only moves when a test moves it.
class FakeMonotonicClock final : public MonotonicClock
{
public:
    explicit FakeMonotonicClock(double seconds = 1000.0) : m_seconds(seconds) {}

    double seconds() const override { return m_seconds; }
    void set(double seconds) { m_seconds = seconds; }
    void advance(double seconds) { m_seconds += seconds; }

private:
    double m_seconds;
};

} // namespace velmora
