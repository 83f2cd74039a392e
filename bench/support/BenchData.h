#pragma once

#include "core/SanCoordinator.h"
#include "platform/KeyValueStore.h"
#include "platform/fake/FakeFrontmostAppSource.h"
#include "platform/fake/FakeSensors.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace velmora::bench {

// The key prefixes of the immersion timer's six per-day counters.
QStringList immersionCounterPrefixes();

// Every per-day key the program writes (the immersion counters, potions, the app-usage record),
// for `days` days before `today`: the store of a long-running install.
void fillPastDays(KeyValueStore& store, const QDate& today, int days);

// A full two-week "readings.json" in `folder`: one reading a minute up to and including `now`,
// most of them marked [work].
void writeTwoWeeksOfReadings(const QString& folder, double now);

// The sensors a benchmark's coordinator reads: fakes that stay as they are set.
struct FakeSensorSet
{
    FakeIdleDetector idle;
    FakeMediaActivityDetector media;
    FakeScreenEventSource screen;
    FakeFrontmostAppSource frontmost;
};

// A coordinator on `sensors` with in-memory application usage and its real-time timers stopped,
// so that only the benchmark moves time.
std::unique_ptr<SanCoordinator> makeQuietCoordinator(const Clock& clock, KeyValueStore& defaults,
                                                     FakeSensorSet& sensors,
                                                     std::unique_ptr<SanHistoryStoring> history);

} // namespace velmora::bench
