// Cost of one immersion tick's worth of key-value writes, on an empty store and on one that
// already holds three years of per-day counters.
#include "core/FileHistoryStore.h"
#include "core/StrictJson.h"
#include "platform/AtomicFile.h"
#include "platform/fake/FakeClock.h"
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

// A full 14-day "readings.json": one reading a minute, ending at `now`, half of them marked work.
void fillReadings(const QString& folder, double now)
{
    constexpr int kReadings = 14 * 24 * 60;
    QJsonArray array;
    for (int i = kReadings - 1; i >= 0; --i) {
        SanReading r{now - 60.0 * i, 30.0 + (i % 7000) / 100.0, {}, {}};
        if (i % 2 == 0)
            r.drainSources.append(DrainSource::work);
        array.append(r.toJson());
    }
    AtomicFile::write(folder + QStringLiteral("/readings.json"), StrictJson::compact(array).value());
}

// One minute tick's append to a full file: read, decode, prune one, append one, encode, rewrite.
void BM_HistoryAppendFullReadings(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeClock clock(1765890000.0);
    fillReadings(dir.path(), clock.now());
    FileHistoryStore store(dir.path(), clock);
    for (auto _ : state) {
        clock.advance(60.0);
        store.appendReading(SanReading{clock.now(), 55.5, {DrainSource::work}, {}});
    }
    state.counters["readings"] = static_cast<double>(store.loadReadings().size());
}
BENCHMARK(BM_HistoryAppendFullReadings)->Unit(benchmark::kMillisecond);

// The tick's reload of the same full file.
void BM_HistoryLoadFullReadings(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeClock clock(1765890000.0);
    fillReadings(dir.path(), clock.now());
    FileHistoryStore store(dir.path(), clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.loadReadings());
}
BENCHMARK(BM_HistoryLoadFullReadings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
