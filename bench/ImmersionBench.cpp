// Cost of one immersion-timer second with persistence on, on an empty store and on one that
// already holds three years of per-day keys. The two must stay close: nothing may grow with time.
#include "core/ImmersionTimer.h"
#include "support/BenchData.h"
#include "platform/DateHelpers.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeSensors.h"
#include "platform/linux/SqliteKeyValueStore.h"

#include <QDate>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

using namespace velmora;

namespace {

void BM_ImmersionTick(benchmark::State& state)
{
    QTemporaryDir dir;
    SqliteKeyValueStore store(dir.filePath(QStringLiteral("user-defaults.sqlite3")));
    const QDate today(2026, 6, 15);
    bench::fillPastDays(store, today, static_cast<int>(state.range(0)));

    const double dayStart = static_cast<double>(today.startOfDay().toSecsSinceEpoch());
    FakeClock clock(dayStart + 1.0);
    FakeIdleDetector idle;
    idle.setSeconds(3.0);
    FakeMediaActivityDetector media;
    ImmersionTimer timer(store, clock, idle, media, 60.0);
    timer.setDrainMultiplierProbe([] { return 3.0; });

    for (auto _ : state) {
        clock.advance(1.0);
        // Stay on one day: going back within the day books nothing and starts no new day.
        if (clock.now() > dayStart + 86000.0)
            clock.set(dayStart + 1.0);
        timer.tick(clock.now());
    }
    benchmark::DoNotOptimize(timer.todaySeconds());
    state.counters["storedDays"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ImmersionTick)->Arg(0)->Arg(3 * 365)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // A fixed zone and no diagnostic output; persistence must be on.
    setenv("TZ", "UTC", 1);
    tzset();
    unsetenv("SAN_IMMERSION_PERSIST");
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.san.idle.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
