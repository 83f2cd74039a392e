#pragma once

#include <functional>

namespace velmora::test {

// Processes events until the condition holds or timeoutMs has passed; returns the condition's
// last answer. Integration tests poll with this instead of sleeping for fixed long times.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Processes events for the given time (to let real time pass while signals still arrive).
void processEventsFor(int milliseconds);

} // namespace velmora::test
