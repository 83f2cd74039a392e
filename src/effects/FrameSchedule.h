#pragma once

#include <QtGlobal>

#include <vector>

namespace velmora {

// When each animated surface steps, on a clock of milliseconds. The fastest surface that joined
// first leads: the program wakes at its frame times, and every other surface steps at the
// leader's wake-up nearest its own frame time (at most half a leader frame early or late), so
// surfaces of different rates, or of one rate started at different moments, share their
// wake-ups. Each surface keeps its own rate on average. A plain value, stepped by hand in tests.
class FrameSchedule
{
public:
    using Id = quint64;

    // The surface's first frame is one interval from now.
    void add(Id id, double intervalMs, double now);
    void remove(Id id);
    bool isEmpty() const { return m_members.empty(); }
    int size() const { return static_cast<int>(m_members.size()); }

    // When the next wake-up is due.
    double nextWake() const;
    // The surfaces that step at a wake-up at `now`, in the order they joined; their next frame
    // times move on by one interval (or to one interval from now, after a long gap such as a
    // suspend).
    std::vector<Id> take(double now);

private:
    struct Member
    {
        Id id;
        double interval;
        double due;
    };
    const Member* leader() const;
    double slack() const;

    std::vector<Member> m_members;
};

} // namespace velmora
