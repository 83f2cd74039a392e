#pragma once

#include "core/AppUsageTracker.h"
#include "core/ImmersionTimer.h"
#include "core/InMemoryAppUsageStore.h"
#include "core/InMemoryHistoryStore.h"
#include "core/InMemorySettingsStorage.h"
#include "core/SanCoordinator.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostAppSource.h"
#include "platform/fake/FakeSensors.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

// A coordinator on fakes: in-memory stores, a hand-driven clock in a fixed time zone, sensors set
// by hand. The real-time timers are stopped so that only the test moves time.
class CoordinatorFixture : public ::testing::Test
{
protected:
    // 2025-03-07 10:00 local (UTC).
    static double at(const char* iso)
    {
        return double(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch());
    }

    void SetUp() override { clock.set(at("2025-03-07T10:00:00")); }

    SanCoordinator& make()
    {
        auto historyStore = std::make_unique<InMemoryHistoryStore>();
        auto settingsStorage = std::make_unique<InMemorySettingsStorage>(initialSettings);
        history = historyStore.get();
        settingsStore = settingsStorage.get();
        if (savedSan)
            history->saveCurrentValue(*savedSan);
        for (const SanReading& r : std::as_const(seedReadings))
            history->appendReading(r);
        coordinator = makeQuiet(std::move(historyStore), std::move(settingsStorage));
        settle();
        return *coordinator;
    }

    // A coordinator on this fixture's fakes with its real-time timers stopped; `store` holds its
    // settings record (the fixture's `defaults` when none is given), `settingsStorage` may be none,
    // and the day's applications go to `appUsageStore` (the fixture's `appUsage` when none is given).
    std::unique_ptr<SanCoordinator> makeQuiet(std::unique_ptr<SanHistoryStoring> historyStore,
                                              std::unique_ptr<SettingsStorage> settingsStorage = nullptr,
                                              KeyValueStore* store = nullptr,
                                              std::shared_ptr<AppUsageStoring> appUsageStore = nullptr)
    {
        auto made = std::make_unique<SanCoordinator>(SanCoordinator::Services{
            .clock = clock,
            .defaults = store ? *store : defaults,
            .idle = idle,
            .media = media,
            .screenEvents = screen,
            .frontmost = frontmost,
            .history = std::move(historyStore),
            .settingsStore = std::move(settingsStorage),
            .appUsageStore = appUsageStore ? std::move(appUsageStore) : appUsage});
        made->immersionTimer()->stop();
        if (made->appUsageTracker())
            made->appUsageTracker()->stop();
        return made;
    }

    static void settle() { QCoreApplication::processEvents(); }

    ImmersionTimer& timer() { return *coordinator->immersionTimer(); }

    // Sets today's weighted seconds and lets the coordinator recompute.
    void setWeighted(double w)
    {
        timer().setTodayWeightedSeconds(w);
        coordinator->applyImmersion();
    }

    // One counted second of the immersion timer at the advanced clock, then the queued recompute.
    void second()
    {
        clock.advance(1);
        timer().tick(clock.now());
        settle();
    }

    ScopedTimeZone zone{"UTC"};
    ScopedEnv idleDiag{"SAN_IDLE_DIAG", QByteArray("0")};
    FakeClock clock;
    InMemoryKeyValueStore defaults;
    FakeIdleDetector idle;
    FakeMediaActivityDetector media;
    FakeScreenEventSource screen;
    FakeFrontmostAppSource frontmost;
    std::shared_ptr<InMemoryAppUsageStore> appUsage = std::make_shared<InMemoryAppUsageStore>();
    SanSettings initialSettings = SanSettings::defaults();
    std::optional<double> savedSan;
    QList<SanReading> seedReadings;
    InMemoryHistoryStore* history = nullptr;
    InMemorySettingsStorage* settingsStore = nullptr;
    std::unique_ptr<SanCoordinator> coordinator;
};

} // namespace velmora::test
