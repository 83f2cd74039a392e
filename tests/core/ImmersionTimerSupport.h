#pragma once

#include "core/ImmersionTimer.h"
#include "platform/DateHelpers.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeSensors.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace velmora::test {

// Wall-clock seconds of a local date and time in the zone currently set.
inline double localTime(int y, int mo, int d, int h, int mi, double s = 0.0)
{
    return static_cast<double>(QDateTime(QDate(y, mo, d), QTime(h, mi, 0)).toSecsSinceEpoch()) + s;
}

// Collects the "[SAN-IDLE]" lines written while it lives; other messages pass on.
class SanIdleLogCapture final : public LogCapture
{
public:
    SanIdleLogCapture() : LogCapture("velmora.san.idle") {}
};

// A timer on fakes with both switches at their defaults, in a fixed time zone.
class TimerRig
{
public:
    explicit TimerRig(const char* zone = "UTC") : m_zone(zone) {}

    // Builds (or rebuilds, as a restart would) the timer at the clock's current time.
    ImmersionTimer& make()
    {
        timer.reset();
        timer = std::make_unique<ImmersionTimer>(store, clock, idle, media, 60.0);
        timer->setScreenLockedProbe([this] { return locked; });
        timer->setDisplaySleepingProbe([this] { return asleep; });
        timer->setDrainMultiplierProbe([this] { return multiplier; });
        QObject::connect(timer.get(), &ImmersionTimer::changed, timer.get(), [this] { ++announcements; });
        return *timer;
    }

    // Moves the clock to `t` and counts the second there.
    void tickAt(double t)
    {
        clock.set(t);
        timer->tick(t);
    }

    QString day(double t) const { return DateHelpers::dayKey(t); }

    ScopedTimeZone m_zone;
    ScopedEnv diagSwitch{"SAN_IDLE_DIAG", std::nullopt};
    ScopedEnv persistSwitch{"SAN_IMMERSION_PERSIST", std::nullopt};
    SanIdleLogCapture log;
    InMemoryKeyValueStore store;
    FakeClock clock;
    FakeIdleDetector idle;
    FakeMediaActivityDetector media;
    bool locked = false;
    bool asleep = false;
    double multiplier = 1.0;
    int announcements = 0;
    std::unique_ptr<ImmersionTimer> timer;
};

} // namespace velmora::test
