// What a load of a full two-week "readings.json" costs on each path of the history store's
// cache: judged by the file's identity alone, confirmed by comparing its digest, or decoded
// afresh after someone else changed the file; the minute tick's append and reload of today's
// readings; and a start with a file far larger than the program writes.
#include "core/FileHistoryStore.h"
#include "platform/AtomicFile.h"
#include "platform/fake/FakeClock.h"
#include "support/BenchData.h"
#include "support/ProcessStatus.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace velmora;

namespace {

// A full file, one reading a minute up to `clock`'s now; seeded as one file and then appended
// to, so the store starts from its own layout.
void fill(FileHistoryStore& store, const FakeClock& clock)
{
    bench::writeTwoWeeksOfReadings(store.folder(), clock.now());
    store.appendReading(SanReading{clock.now(), 50.0, {}, {}});
}

double wallNow()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The store's clock an hour ahead of the files' times: the identity alone decides.
void BM_LoadSettled(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeClock clock(wallNow() + 3600.0);
    FileHistoryStore store(dir.path(), clock);
    fill(store, clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.loadReadings().size());
}
BENCHMARK(BM_LoadSettled)->Unit(benchmark::kMicrosecond);

// Right after a write (the minute tick's reload): the bytes are read and compared.
void BM_LoadJustWritten(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeClock clock(wallNow());
    FileHistoryStore store(dir.path(), clock);
    fill(store, clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.loadReadings().size());
}
BENCHMARK(BM_LoadJustWritten)->Unit(benchmark::kMicrosecond);

// Another writer replaced the file since the last load: read and decode in full.
void BM_LoadAfterOutsideChange(benchmark::State& state)
{
    QTemporaryDir dir;
    FakeClock clock(wallNow());
    FileHistoryStore store(dir.path(), clock);
    fill(store, clock);
    const QString path = dir.path() + QStringLiteral("/readings.json");
    const QByteArray bytes = *AtomicFile::read(path);
    for (auto _ : state) {
        state.PauseTiming();
        AtomicFile::write(path, bytes); // a new inode each time
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.loadReadings().size());
    }
}
BENCHMARK(BM_LoadAfterOutsideChange)->Unit(benchmark::kMicrosecond);

// The minute tick's pair on a full file: append one reading, then `reload`. The clock follows the
// machine's, as in the running program, so the reload finds a file too young to judge by
// identity alone.
template<typename Reload>
void appendThenReload(benchmark::State& state, Reload reload)
{
    QTemporaryDir dir;
    FakeClock clock(wallNow());
    FileHistoryStore store(dir.path(), clock);
    fill(store, clock);
    for (auto _ : state) {
        clock.set(wallNow());
        store.appendReading(SanReading{clock.now(), 55.5, {DrainSource::work}, {}});
        benchmark::DoNotOptimize(reload(store, clock.now()).size());
    }
}

// Reloading every reading.
void BM_AppendThenLoad(benchmark::State& state)
{
    appendThenReload(state, [](FileHistoryStore& store, double) { return store.loadReadings(); });
}
BENCHMARK(BM_AppendThenLoad)->Unit(benchmark::kMicrosecond);

// As the running program does it: reloading today's (the last 12 hours here).
void BM_AppendThenLoadToday(benchmark::State& state)
{
    appendThenReload(state, [](FileHistoryStore& store, double now) { return store.loadReadingsSince(now - 43200.0); });
}
BENCHMARK(BM_AppendThenLoadToday)->Unit(benchmark::kMicrosecond);

// Start-up with a hostile "readings.json": 2.33 million valid readings half a second apart
// (about 200 MB), read as the program starts (today's readings, then the first append). The
// file is linked back in before each round, since a store may replace it. Peak resident memory
// is counted from the start of the benchmark (the process's peak is reset first); run it alone
// (--benchmark_filter=Oversized) for that figure.
void BM_StartWithOversizedReadings(benchmark::State& state)
{
    QTemporaryDir dir;
    const double now = wallNow();
    const QString big = dir.filePath(QStringLiteral("big.json"));
    {
        QFile f(big);
        if (!f.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the file");
        constexpr int kCount = 2'330'000;
        QByteArray piece = "[";
        for (int i = 0; i < kCount; ++i) {
            if (i > 0)
                piece.append(',');
            // Times to the nanosecond, as the system clock gives them.
            const SanReading r{now - 0.5 * (kCount - i) + 0.000123456, 40.0 + (i % 600) / 10.0,
                               i % 3 ? QList<DrainSource>{DrainSource::work} : QList<DrainSource>{}, {}};
            r.appendCompactJson(piece);
            if (piece.size() > (1 << 20)) {
                f.write(piece);
                piece.clear();
            }
        }
        piece.append(']');
        f.write(piece);
    }
    const QString path = dir.filePath(QStringLiteral("readings.json"));
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    reset.close();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        // A second name of the same file: a store that replaces the file leaves this one.
        ::link(QFile::encodeName(big).constData(), QFile::encodeName(path).constData());
        state.ResumeTiming();
        FakeClock clock(now);
        FileHistoryStore store(dir.path(), clock);
        benchmark::DoNotOptimize(store.loadReadingsSince(now - 43200.0).size());
        store.appendReading(SanReading{now, 50.0, {}, {}});
    }
    state.counters["file_MB"] = double(QFileInfo(big).size()) / 1e6;
    state.counters["peak_MB"] = bench::statusMegabytes("VmHWM:");
    FakeClock clock(now);
    state.counters["kept"] = double(FileHistoryStore(dir.path(), clock).loadReadings().size());
}
BENCHMARK(BM_StartWithOversizedReadings)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
