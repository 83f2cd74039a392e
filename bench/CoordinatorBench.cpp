// Cost of the coordinator's per-second path (immersion tick with its writes, then the SAN
// recompute) and of its 60 s tick against a full two-week "readings.json".
#include "core/AppUsageTracker.h"
#include "core/FileHistoryStore.h"
#include "core/ImmersionTimer.h"
#include "core/InMemoryAppUsageStore.h"
#include "core/SanCoordinator.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostAppSource.h"
#include "platform/fake/FakeSensors.h"
#include "platform/linux/SqliteKeyValueStore.h"
#include "platform/linux/TimeZoneFollower.h"
#include "support/BenchData.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmora;

namespace {

constexpr double kNow = 1741341600.0; // 2025-03-07 10:00 UTC

// A coordinator on the real SQLite key-value store and the real file history in a temporary
// folder; the sensors are fakes.
struct Rig
{
    explicit Rig(bool fullHistory)
    {
        qputenv("SAN_IDLE_DIAG", "0");
        // As in the program: the zone file is read once, not checked at every local date.
        static TimeZoneFollower timeZone;
        if (fullHistory)
            bench::writeTwoWeeksOfReadings(dir.path(), kNow);
        coordinator = bench::makeQuietCoordinator(clock, defaults, sensors,
                                                  std::make_unique<FileHistoryStore>(dir.path(), clock));
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    FakeClock clock{kNow};
    SqliteKeyValueStore defaults{dir.filePath(QStringLiteral("user-defaults.sqlite3"))};
    bench::FakeSensorSet sensors;
    std::unique_ptr<SanCoordinator> coordinator;
};

void BM_PerSecondPath(benchmark::State& state)
{
    Rig rig(state.range(0) != 0);
    ImmersionTimer& timer = *rig.coordinator->immersionTimer();
    for (auto _ : state) {
        rig.clock.advance(1);
        timer.tick(rig.clock.now());
        QCoreApplication::processEvents(); // the queued recompute
    }
    benchmark::DoNotOptimize(rig.coordinator->currentSan());
}
BENCHMARK(BM_PerSecondPath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same second at rest (input idle for minutes, SAN at 100): counted as time away, nothing
// published, so nothing but the counters is stored. The path above also publishes a new SAN about
// once every seven active seconds (stored in "state.json" by the minute tick, not here).
void BM_PerSecondPathAtRest(benchmark::State& state)
{
    Rig rig(state.range(0) != 0);
    rig.sensors.idle.setSeconds(600);
    ImmersionTimer& timer = *rig.coordinator->immersionTimer();
    for (auto _ : state) {
        rig.clock.advance(1);
        rig.sensors.idle.setSeconds(rig.sensors.idle.secondsSinceLastInput() + 1);
        timer.tick(rig.clock.now());
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(rig.coordinator->currentSan());
}
BENCHMARK(BM_PerSecondPathAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MinuteTick(benchmark::State& state)
{
    Rig rig(state.range(0) != 0);
    for (auto _ : state) {
        rig.clock.advance(60);
        rig.coordinator->tick();
    }
    benchmark::DoNotOptimize(rig.coordinator->todayReadings().size());
}
BENCHMARK(BM_MinuteTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The share of the minute tick that reloading today's readings from the two-week file costs.
void BM_LoadFullReadings(benchmark::State& state)
{
    QTemporaryDir dir;
    bench::writeTwoWeeksOfReadings(dir.path(), kNow);
    FakeClock clock{kNow};
    FileHistoryStore store(dir.path(), clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.loadReadings().size());
}
BENCHMARK(BM_LoadFullReadings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
