#pragma once

#include "platform/KeyValueStore.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velmora::bench {

// The key prefixes of the immersion timer's six per-day counters.
QStringList immersionCounterPrefixes();

// Every per-day key the program writes (the immersion counters, potions, the app-usage record),
// for `days` days before `today`: the store of a long-running install.
void fillPastDays(KeyValueStore& store, const QDate& today, int days);

// A full two-week "readings.json" in `folder`: one reading a minute up to and including `now`,
// most of them marked [work].
void writeTwoWeeksOfReadings(const QString& folder, double now);

} // namespace velmora::bench
