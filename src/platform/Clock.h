#pragma once

namespace velmora {

// Wall-clock time as seconds since 1970-01-01 00:00:00 UTC. Everything that needs "now"
// takes a Clock so that tests can drive time by hand.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

} // namespace velmora
