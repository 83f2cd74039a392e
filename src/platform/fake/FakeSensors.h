#pragma once

#include "platform/IdleDetector.h"
#include "platform/MediaActivityDetector.h"
#include "platform/ScreenEventSource.h"

namespace velmora {

// Sensors whose answers a test sets by hand.
class FakeIdleDetector final : public IdleDetector
{
public:
    double secondsSinceLastInput() const override { return m_seconds; }
    void setSeconds(double seconds) { m_seconds = seconds; }

private:
    double m_seconds = 0.0;
};

class FakeMediaActivityDetector final : public MediaActivityDetector
{
public:
    bool isMediaPlaying() const override
    {
        ++m_queries;
        return m_playing;
    }
    void setPlaying(bool playing) { m_playing = playing; }
    int queryCount() const { return m_queries; }

private:
    bool m_playing = false;
    mutable int m_queries = 0;
};

class FakeScreenEventSource final : public ScreenEventSource
{
    Q_OBJECT
public:
    using ScreenEventSource::ScreenEventSource;
    void lock() { Q_EMIT screenLocked(); }
    void unlock() { Q_EMIT screenUnlocked(); }
    void sleep() { Q_EMIT displaySlept(); }
    void wake() { Q_EMIT displayWoke(); }
};

} // namespace velmora
