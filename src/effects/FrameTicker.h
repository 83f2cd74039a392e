#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace velmora {

// One frame timer per frame interval for every animated effect surface of the process: the
// edge layer, the window layer and the rifts that run at the same rate step in the same
// wake-up, instead of each waking the program on a timer of its own. The timer runs only while
// some surface is joined. Main thread.
class FrameTicker final : public QObject
{
    Q_OBJECT

public:
    // The ticker of that interval (milliseconds, at least 1), made on first use.
    static FrameTicker& forInterval(int intervalMs);

    int intervalMs() const { return m_timer.interval(); }
    int joined() const { return m_joined; }
    bool isRunning() const { return m_timer.isActive(); }

    // A surface joins while it animates and leaves when it stops; a surface joins once.
    void join();
    void leave();

Q_SIGNALS:
    void frame();

private:
    explicit FrameTicker(int intervalMs);

    QTimer m_timer;
    int m_joined = 0;
};

// A surface's membership in the ticker of its frame interval: joined from start() to stop()
// or to its own end.
class FrameTickerMembership final
{
public:
    FrameTickerMembership() = default;
    ~FrameTickerMembership() { stop(); }
    FrameTickerMembership(const FrameTickerMembership&) = delete;
    FrameTickerMembership& operator=(const FrameTickerMembership&) = delete;

    // Calls `step` (in `context`) at every frame of the ticker of `intervalMs`; joined already,
    // it moves to that ticker.
    void start(int intervalMs, QObject* context, std::function<void()> step);
    void stop();
    bool isActive() const { return m_ticker != nullptr; }

private:
    FrameTicker* m_ticker = nullptr;
    QMetaObject::Connection m_connection;
};

} // namespace velmora
