// Cost of one immersion tick's worth of key-value writes, on an empty store and on one that
// already holds three years of per-day counters.
#include "core/FileHistoryStore.h"
#include "core/ImmersionTimer.h"
#include "platform/fake/FakeClock.h"
#include "platform/linux/SqliteKeyValueStore.h"
#include "support/BenchData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

void BM_TickWrites(benchmark::State& state)
{
    QTemporaryDir dir;
    SqliteKeyValueStore store(dir.filePath(QStringLiteral("user-defaults.sqlite3")));
    const QDate first(2024, 1, 1);
    const QDate today = first.addDays(state.range(0));
    bench::fillPastDays(store, today, static_cast<int>(state.range(0)));
    const QString todayKey = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList counterPrefixes = bench::immersionCounterPrefixes();
    double t = 0;
    for (auto _ : state) {
        KeyValueBatch batch(store);
        t += 1.0;
        for (const QString& prefix : counterPrefixes)
            store.setNumber(prefix + todayKey, t);
        store.setText(ImmersionTimer::dayMarkerKey, todayKey);
        store.setNumber(ImmersionTimer::lastTickTimeKey, 1.7e9 + t);
    }
}
BENCHMARK(BM_TickWrites)->Arg(0)->Arg(3 * 365)->Unit(benchmark::kMicrosecond);

// One minute tick's append to a full file: read, decode, prune one, append one, encode, rewrite.
void BM_HistoryAppendFullReadings(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeClock clock(1765890000.0);
    bench::writeTwoWeeksOfReadings(dir.path(), clock.now());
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
    bench::writeTwoWeeksOfReadings(dir.path(), clock.now());
    FileHistoryStore store(dir.path(), clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.loadReadings());
}
BENCHMARK(BM_HistoryLoadFullReadings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
