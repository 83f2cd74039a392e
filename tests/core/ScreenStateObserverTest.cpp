// How the screen-state flags follow lock and display-sleep events.
#include "core/ScreenStateObserver.h"
#include "platform/fake/FakeSensors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

enum class Event { Lock, Unlock, Sleep, Wake };

void send(FakeScreenEventSource& source, Event event)
{
    switch (event) {
    case Event::Lock: source.lock(); break;
    case Event::Unlock: source.unlock(); break;
    case Event::Sleep: source.sleep(); break;
    case Event::Wake: source.wake(); break;
    }
}

struct Case
{
    std::string name;
    std::vector<Event> events;
    bool locked;
    bool asleep;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenStateObserverSequence : public ::testing::TestWithParam<Case>
{};

// Each event sets its flag to a fixed value: repeats change nothing, an unlock without a lock
// stays unlocked, and lock and sleep are independent of each other.
TEST_P(ScreenStateObserverSequence, FlagsFollowTheLastEventOfEachKind)
{
    FakeScreenEventSource source;
    ScreenStateObserver observer(source);
    for (Event event : GetParam().events)
        send(source, event);
    EXPECT_EQ(observer.isScreenLocked(), GetParam().locked);
    EXPECT_EQ(observer.isDisplayAsleep(), GetParam().asleep);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ScreenStateObserverSequence,
    ::testing::Values(Case{"none", {}, false, false},
                      Case{"lockThenUnlock", {Event::Lock, Event::Unlock}, false, false},
                      Case{"lockTwice", {Event::Lock, Event::Lock}, true, false},
                      Case{"unlockWithoutLock", {Event::Unlock}, false, false},
                      Case{"sleepWithoutWake", {Event::Sleep}, false, true},
                      Case{"sleepThenWake", {Event::Sleep, Event::Wake}, false, false},
                      Case{"wakeDoesNotUnlock", {Event::Lock, Event::Sleep, Event::Wake}, true, false},
                      Case{"unlockDoesNotWake", {Event::Sleep, Event::Lock, Event::Unlock}, false, true},
                      Case{"relockAfterUnlock", {Event::Lock, Event::Unlock, Event::Lock}, true, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Events sent after the observer is gone reach nothing and do not crash.
TEST(ScreenStateObserverTest, EventsAfterTeardownAreHarmless)
{
    FakeScreenEventSource source;
    auto observer = std::make_unique<ScreenStateObserver>(source);
    source.lock();
    EXPECT_TRUE(observer->isScreenLocked());
    observer.reset();
    source.unlock();
    source.sleep();
    source.wake();
    source.lock();
    SUCCEED();
}

// An observer made after earlier events starts unlocked and awake; only later events count.
TEST(ScreenStateObserverTest, StartsUnlockedAndAwakeWhateverCameBefore)
{
    FakeScreenEventSource source;
    source.lock();
    source.sleep();
    ScreenStateObserver observer(source);
    EXPECT_FALSE(observer.isScreenLocked());
    EXPECT_FALSE(observer.isDisplayAsleep());
    source.lock();
    EXPECT_TRUE(observer.isScreenLocked());
}

// The source may go first (it is owned elsewhere): the observer keeps its last flags.
TEST(ScreenStateObserverTest, OutlivesItsSource)
{
    auto source = std::make_unique<FakeScreenEventSource>();
    ScreenStateObserver observer(*source);
    source->sleep();
    source.reset();
    EXPECT_TRUE(observer.isDisplayAsleep());
    EXPECT_FALSE(observer.isScreenLocked());
}

} // namespace
} // namespace velmora
