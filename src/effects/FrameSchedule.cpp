#include "effects/FrameSchedule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// A timer may wake the program this early or late without the leader's frame counting as missed.
constexpr double kTimerSlackMs = 1.0;

double validInterval(double intervalMs)
{
    return std::isfinite(intervalMs) ? std::max(intervalMs, 1.0) : 1000.0;
}

} // namespace

void FrameSchedule::add(Id id, double intervalMs, double now)
{
    remove(id);
    const double interval = validInterval(intervalMs);
    m_members.push_back({id, interval, now + interval});
}

void FrameSchedule::remove(Id id)
{
    std::erase_if(m_members, [id](const Member& m) { return m.id == id; });
}

const FrameSchedule::Member* FrameSchedule::leader() const
{
    const Member* lead = nullptr;
    for (const Member& m : m_members)
        if (!lead || m.interval < lead->interval)
            lead = &m;
    return lead;
}

double FrameSchedule::slack() const
{
    const Member* lead = leader();
    return lead ? lead->interval / 2 : 0;
}

double FrameSchedule::nextWake() const
{
    const Member* lead = leader();
    if (!lead)
        return std::numeric_limits<double>::infinity();
    double wake = lead->due;
    for (const Member& m : m_members)
        if (&m != lead)
            wake = std::min(wake, m.due + slack());
    return wake;
}

std::vector<FrameSchedule::Id> FrameSchedule::take(double now)
{
    std::vector<Id> stepping;
    const Member* lead = leader();
    const double share = slack();
    for (Member& m : m_members) {
        const double within = &m == lead ? kTimerSlackMs : share;
        if (m.due > now + within)
            continue;
        stepping.push_back(m.id);
        m.due += m.interval;
        if (m.due < now)
            m.due = now + m.interval;
    }
    return stepping;
}

} // namespace velmora
