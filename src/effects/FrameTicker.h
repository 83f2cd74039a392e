#pragma once

#include "effects/FrameSchedule.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace velmora {

// The one frame timer of every animated effect surface of the process: the edge layer, the
// window layer, the rift layer and the rift eyes step in shared wake-ups (see FrameSchedule)
// instead of each waking the program on a timer of its own. The timer runs only while some
// surface is joined. Main thread.
class FrameTicker final : public QObject
{
    Q_OBJECT

public:
    static FrameTicker& shared();

    int joined() const { return m_schedule.size(); }
    bool isRunning() const { return m_timer.isActive(); }

    // `step` runs (in `context`) at the surface's frame times until it leaves.
    FrameSchedule::Id join(int intervalMs, QObject* context, std::function<void()> step);
    void leave(FrameSchedule::Id id);

private:
    FrameTicker();
    void wake();
    void schedule();
    double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }

    struct Surface
    {
        QPointer<QObject> context;
        std::function<void()> step;
    };
    QTimer m_timer;
    QElapsedTimer m_clock;
    FrameSchedule m_schedule;
    QHash<FrameSchedule::Id, Surface> m_surfaces;
    FrameSchedule::Id m_nextId = 1;
};

// A surface's membership in the frame ticker: joined from start() to stop() or to its own end.
class FrameTickerMembership final
{
public:
    FrameTickerMembership() = default;
    ~FrameTickerMembership() { stop(); }
    FrameTickerMembership(const FrameTickerMembership&) = delete;
    FrameTickerMembership& operator=(const FrameTickerMembership&) = delete;

    // Calls `step` (in `context`) every `intervalMs`; joined already, it rejoins at the new rate.
    void start(int intervalMs, QObject* context, std::function<void()> step);
    void stop();
    bool isActive() const { return m_id != 0; }

private:
    FrameSchedule::Id m_id = 0;
};

} // namespace velmora
