#pragma once

#include <functional>

namespace velmora::test {

// How long a test waits for an event before it gives up. Generous: tests run one per core on
// shared machines, and a wait ends as soon as its event comes, so only a failing test waits
// this long.
inline constexpr int kGenerousWaitMs = 30000;

// Processes events until the condition holds or timeoutMs has passed; returns the condition's
// last answer. Integration tests poll with this instead of sleeping for fixed long times.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kGenerousWaitMs);

// Processes events for the given time: only to let real time pass for a behaviour that is about
// time, or before checking that something did not happen; never to wait for an event.
void processEventsFor(int milliseconds);

} // namespace velmora::test
