// Cost of one immersion tick's worth of key-value writes, on an empty store and on one that
// already holds three years of per-day counters.
#include "platform/linux/SqliteKeyValueStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmora;

namespace {

const char* const kCounterPrefixes[] = {
    "vel.mora.immersion.v2.", "vel.mora.recovery.v2.", "vel.mora.weighted.v2.",
    "vel.mora.locked.v2.",    "vel.mora.idleAway.v2.", "vel.mora.dispSleep.v2.",
};

QString dayKeyFor(int dayIndex)
{
    const QDate d = QDate(2024, 1, 1).addDays(dayIndex);
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

void fillDays(KeyValueStore& store, int days)
{
    KeyValueBatch batch(store);
    for (int day = 0; day < days; ++day) {
        const QString key = dayKeyFor(day);
        for (const char* prefix : kCounterPrefixes)
            store.setNumber(QLatin1String(prefix) + key, day * 1.5);
        store.setInteger(QStringLiteral("vel.mora.potions.v1.") + key, 3);
        store.setBytes(QStringLiteral("vel.mora.appusage.v1.") + key,
                       QByteArray(R"({"date":"x","entries":[{"bundleId":"firefox","seconds":1200}]})"));
    }
}

void BM_TickWrites(benchmark::State& state)
{
    QTemporaryDir dir;
    SqliteKeyValueStore store(dir.filePath(QStringLiteral("user-defaults.sqlite3")));
    fillDays(store, static_cast<int>(state.range(0)));
    const QString today = dayKeyFor(static_cast<int>(state.range(0)));
    double t = 0;
    for (auto _ : state) {
        KeyValueBatch batch(store);
        t += 1.0;
        for (const char* prefix : kCounterPrefixes)
            store.setNumber(QLatin1String(prefix) + today, t);
        store.setText(QStringLiteral("vel.mora.immersion.v2.dayMarker"), today);
        store.setNumber(QStringLiteral("vel.mora.immersion.v2.lastTick"), 1.7e9 + t);
    }
}
BENCHMARK(BM_TickWrites)->Arg(0)->Arg(3 * 365)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
