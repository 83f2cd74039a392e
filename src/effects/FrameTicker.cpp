#include "effects/FrameTicker.h"

#include <cmath>

namespace velmora {

FrameTicker& FrameTicker::shared()
{
    // Lives for the process: surfaces leave it from their destructors until the very end.
    static FrameTicker* ticker = new FrameTicker;
    return *ticker;
}

FrameTicker::FrameTicker()
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::wake);
}

FrameSchedule::Id FrameTicker::join(int intervalMs, QObject* context, std::function<void()> step)
{
    const FrameSchedule::Id id = m_nextId++;
    m_surfaces.insert(id, Surface{context, std::move(step)});
    m_schedule.add(id, intervalMs, now());
    schedule();
    return id;
}

void FrameTicker::leave(FrameSchedule::Id id)
{
    m_surfaces.remove(id);
    m_schedule.remove(id);
    schedule();
}

void FrameTicker::wake()
{
    for (const FrameSchedule::Id id : m_schedule.take(now())) {
        // A step may make other surfaces leave (or this one): look each up afresh.
        const auto it = m_surfaces.constFind(id);
        if (it == m_surfaces.constEnd() || !it->context)
            continue;
        const std::function<void()> step = it->step;
        step();
    }
    schedule();
}

void FrameTicker::schedule()
{
    if (m_schedule.isEmpty()) {
        m_timer.stop();
        return;
    }
    const double wait = m_schedule.nextWake() - now();
    m_timer.start(std::max(0, static_cast<int>(std::ceil(wait))));
}

void FrameTickerMembership::start(int intervalMs, QObject* context, std::function<void()> step)
{
    stop();
    m_id = FrameTicker::shared().join(intervalMs, context, std::move(step));
}

void FrameTickerMembership::stop()
{
    if (m_id == 0)
        return;
    FrameTicker::shared().leave(m_id);
    m_id = 0;
}

} // namespace velmora
