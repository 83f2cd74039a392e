#include "support/BenchData.h"

#include "core/AppUsageTracker.h"
#include "core/ImmersionTimer.h"
#include "core/InMemoryAppUsageStore.h"
#include "core/SanCoordinator.h"
#include "core/SanReading.h"
#include "core/UserDefaultsAppUsageStore.h"
#include "platform/AtomicFile.h"

#include <QDir>

namespace velmora::bench {

QStringList immersionCounterPrefixes()
{
    return {ImmersionTimer::activeKeyPrefix, ImmersionTimer::recoveryKeyPrefix, ImmersionTimer::weightedKeyPrefix,
            ImmersionTimer::lockedKeyPrefix, ImmersionTimer::idleAwayKeyPrefix, ImmersionTimer::dispSleepKeyPrefix};
}

void fillPastDays(KeyValueStore& store, const QDate& today, int days)
{
    const QStringList counterPrefixes = immersionCounterPrefixes();
    KeyValueBatch batch(store);
    for (int back = days; back >= 1; --back) {
        const QString key = today.addDays(-back).toString(QStringLiteral("yyyy-MM-dd"));
        for (const QString& prefix : counterPrefixes) {
            if (prefix == ImmersionTimer::weightedKeyPrefix)
                store.setNumber(prefix + key, back * 1.5);
            else
                store.setInteger(prefix + key, back);
        }
        store.setInteger(SanCoordinator::potionsKeyPrefix + key, 3);
        store.setBytes(UserDefaultsAppUsageStore::keyPrefix + key,
                       QByteArray(R"({"date":800000000,"entries":{"firefox-esr":{"bundleId":"firefox-esr",)"
                                  R"("name":"Firefox","seconds":1200}}})"));
    }
}

void writeTwoWeeksOfReadings(const QString& folder, double now)
{
    constexpr int kReadings = 14 * 24 * 60;
    QByteArray bytes = "[";
    for (int i = kReadings - 1; i >= 0; --i) {
        if (bytes.size() > 1)
            bytes.append(',');
        const SanReading r{now - 60.0 * i, 40.0 + (i % 600) / 10.0,
                           i % 3 ? QList<DrainSource>{DrainSource::work} : QList<DrainSource>{}, {}};
        r.appendCompactJson(bytes);
    }
    bytes.append(']');
    AtomicFile::write(QDir(folder).filePath(QStringLiteral("readings.json")), bytes);
}

std::unique_ptr<SanCoordinator> makeQuietCoordinator(const Clock& clock, KeyValueStore& defaults,
                                                     FakeSensorSet& sensors,
                                                     std::unique_ptr<SanHistoryStoring> history)
{
    auto coordinator = std::make_unique<SanCoordinator>(
        SanCoordinator::Services{.clock = clock,
                                 .defaults = defaults,
                                 .idle = sensors.idle,
                                 .media = sensors.media,
                                 .screenEvents = sensors.screen,
                                 .frontmost = sensors.frontmost,
                                 .history = std::move(history),
                                 .appUsageStore = std::make_shared<InMemoryAppUsageStore>()});
    coordinator->immersionTimer()->stop();
    if (coordinator->appUsageTracker())
        coordinator->appUsageTracker()->stop();
    return coordinator;
}

} // namespace velmora::bench
