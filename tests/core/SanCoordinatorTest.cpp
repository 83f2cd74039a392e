#include "CoordinatorFixture.h"

#include "core/SanCoordinatorTestAccess.h"
#include "platform/DateHelpers.h"
#include "platform/linux/SqliteKeyValueStore.h"

#include <QTemporaryDir>

#include <limits>
#include <optional>

namespace velmora {
namespace {

using test::CoordinatorFixture;

class SanCoordinatorTest : public CoordinatorFixture
{
};

// W and R to SAN: recovery cancels at most half of W; negatives count as 0.
TEST(SanCoordinatorFormula, WeightedAndRecoverySeconds)
{
    const struct {
        double w;
        qint64 r;
        double san;
    } cases[] = {
        {0, 0, 100},         {14400, 0, 0},    {14400, 7200, 25},
        {28800, 0, 0},       {28800, 1000000, 0}, {7200, 3600, 62.5},
        {-100, 0, 100},      {7200, -50, 50},  {std::numeric_limits<double>::quiet_NaN(), 0, 100},
        {1e300, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SanCoordinator::sanFor(c.w, c.r), c.san) << "W=" << c.w << " R=" << c.r;
}

// SAN is published only on a move of 0.05 or more and a reading written only on a move of 1; the
// value itself is stored by the minute tick and on quit, not at every step.
TEST_F(SanCoordinatorTest, PublishAndReadingThresholds)
{
    SanCoordinator& c = make();
    int published = 0;
    QObject::connect(&c, &SanCoordinator::currentSanChanged, &c, [&] { ++published; });
    const qsizetype readingsBefore = history->loadReadings().size();

    setWeighted(2880); // 80.00: a jump of 20
    EXPECT_DOUBLE_EQ(c.currentSan(), 80);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(history->loadReadings().size(), readingsBefore + 1);
    EXPECT_EQ(history->loadCurrentValue(), std::nullopt);

    setWeighted(2880 + 5.76); // 79.96
    EXPECT_DOUBLE_EQ(c.currentSan(), 80);
    EXPECT_EQ(published, 1);

    setWeighted(2880 + 8.64); // 79.94
    EXPECT_NEAR(c.currentSan(), 79.94, 1e-9);
    EXPECT_EQ(published, 2);
    EXPECT_EQ(history->loadReadings().size(), readingsBefore + 1);
    EXPECT_EQ(c.todayReadings().size(), readingsBefore + 1);
    EXPECT_NEAR(c.engine().currentValue(), 79.94, 1e-9);
    EXPECT_EQ(history->loadCurrentValue(), std::nullopt);
    c.tick();
    ASSERT_TRUE(history->loadCurrentValue());
    EXPECT_NEAR(*history->loadCurrentValue(), 79.94, 1e-9);

    setWeighted(2880 + 17.28); // 79.88
    EXPECT_EQ(published, 3);
    EXPECT_NEAR(*history->loadCurrentValue(), 79.94, 1e-9);
    c.flush();
    EXPECT_NEAR(*history->loadCurrentValue(), 79.88, 1e-9);
}

// A potion takes 2880 weighted seconds: SAN follows on the next turn, with its band and a reading.
TEST_F(SanCoordinatorTest, PotionRaisesSanOnTheNextTurn)
{
    SanCoordinator& c = make();
    setWeighted(5760);
    ASSERT_DOUBLE_EQ(c.currentSan(), 60);
    ASSERT_EQ(c.currentState(), SanState::caution);
    const qsizetype readings = history->loadReadings().size();
    QList<SanState> bands;
    QObject::connect(&c, &SanCoordinator::currentStateChanged, &c, [&](SanState s) { bands.append(s); });

    EXPECT_TRUE(c.usePotion());
    EXPECT_DOUBLE_EQ(c.currentSan(), 60); // not yet
    EXPECT_EQ(timer().todayWeightedSeconds(), 2880);
    settle();
    EXPECT_DOUBLE_EQ(c.currentSan(), 80);
    EXPECT_EQ(bands, QList<SanState>{SanState::stable});
    EXPECT_EQ(history->loadReadings().size(), readings + 1);
    EXPECT_EQ(history->loadReadings().last().value, 80);
    EXPECT_EQ(c.recoveryPotionsRemaining(), 2);
    EXPECT_EQ(defaults.integer(QStringLiteral("vel.mora.potions.v1.2025-03-07")), 2);
    // The counters were persisted with the lowered weight.
    EXPECT_EQ(defaults.number(QStringLiteral("vel.mora.weighted.v2.2025-03-07")), 2880);
}

// The X server going in the middle of a potion runs the program's last save from inside it (Qt
// ends the process right after). What the next run finds on disk holds both of the potion's
// writes (weighted seconds lowered, count taken down) or neither, never one alone, and the
// seconds booked before it, with what the save writes itself. Were the program to run on, the
// rest of the potion would not land either.
TEST_F(SanCoordinatorTest, LastSaveInsideAPotionLandsNoHalfOfIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user-defaults.sqlite3"));
    SqliteKeyValueStore store(path, [] { return 0.0; }); // the seconds are held back until the save
    coordinator = makeQuiet(std::make_unique<InMemoryHistoryStore>(), nullptr, &store);
    settle();
    const QString day = DateHelpers::dayKey(clock.now());
    struct OnDisk
    {
        std::optional<qint64> active;
        std::optional<double> weighted;
        std::optional<qint64> potions;
        bool workTracker = false;
    };
    const auto onDisk = [&] {
        const SqliteKeyValueStore nextRun(path);
        return OnDisk{nextRun.integer(ImmersionTimer::activeKeyPrefix + day),
                      nextRun.number(ImmersionTimer::weightedKeyPrefix + day),
                      nextRun.integer(SanCoordinator::potionsKeyPrefix + day),
                      nextRun.value(WorkSessionTracker::key).has_value()};
    };
    timer().setTodayWeightedSeconds(4000);
    for (int i = 0; i < 5; ++i)
        second();
    ASSERT_LT(onDisk().active.value_or(0), 5) << "the seconds are held back";

    std::optional<OnDisk> atTheEnd;
    QObject context;
    // The timer announces the lowered weight before the coordinator stores the count.
    QObject::connect(coordinator->immersionTimer(), &ImmersionTimer::changed, &context, [&] {
        if (atTheEnd)
            return;
        coordinator->saveBeforeSuddenEnd();
        atTheEnd = onDisk();
    });
    ASSERT_TRUE(coordinator->usePotion());
    ASSERT_TRUE(atTheEnd.has_value());

    EXPECT_EQ(atTheEnd->active, 5);
    EXPECT_TRUE(atTheEnd->workTracker);
    const bool neither = atTheEnd->weighted == 4005.0 && atTheEnd->potions == 3;
    const bool both = atTheEnd->weighted == 1125.0 && atTheEnd->potions == 2;
    EXPECT_TRUE(neither || both) << "weighted " << atTheEnd->weighted.value_or(-1) << ", potions "
                                 << atTheEnd->potions.value_or(-1);
    EXPECT_TRUE(neither) << "a potion begun before the save is dropped whole";

    const OnDisk afterwards = onDisk();
    EXPECT_EQ(afterwards.weighted, 4005.0);
    EXPECT_EQ(afterwards.potions, 3);
    coordinator.reset(); // before the store it writes to
}

// Three potions a day; the fourth changes nothing; after midnight there are three again.
TEST_F(SanCoordinatorTest, ThreePotionsPerDay)
{
    SanCoordinator& c = make();
    setWeighted(10000);
    EXPECT_TRUE(c.usePotion());
    EXPECT_TRUE(c.usePotion());
    EXPECT_TRUE(c.usePotion());
    EXPECT_EQ(c.recoveryPotionsRemaining(), 0);
    const double w = timer().todayWeightedSeconds();
    EXPECT_FALSE(c.usePotion());
    EXPECT_EQ(timer().todayWeightedSeconds(), w);
    EXPECT_EQ(c.recoveryPotionsRemaining(), 0);

    clock.set(at("2025-03-08T00:00:05"));
    EXPECT_TRUE(c.usePotion());
    EXPECT_EQ(c.recoveryPotionsRemaining(), 2);
    EXPECT_EQ(defaults.text(QStringLiteral("vel.mora.potions.v1.lastKey")), QStringLiteral("2025-03-08"));
    EXPECT_EQ(defaults.integer(QStringLiteral("vel.mora.potions.v1.2025-03-08")), 2);
    EXPECT_EQ(defaults.integer(QStringLiteral("vel.mora.potions.v1.2025-03-07")), 0);
}

// The potion count of a day survives a restart, whatever day the marker names; a day without a
// count starts at 3, and a count of another type is kept aside before 3 replaces it.
TEST_F(SanCoordinatorTest, PotionsRestoreForTheirDay)
{
    const QString today = QStringLiteral("vel.mora.potions.v1.2025-03-07");
    const QString marker = QStringLiteral("vel.mora.potions.v1.lastKey");
    struct Case
    {
        const char* marker;
        std::optional<KeyValue> stored;
        int expected;
    };
    const Case cases[] = {
        {"2025-03-07", KeyValue{qint64(1)}, 1},
        {"2025-03-06", KeyValue{qint64(1)}, 1},
        {"2025-03-08", KeyValue{qint64(0)}, 0},
        {"2025-03-07", std::nullopt, 3},
        {"2025-03-06", std::nullopt, 3},
        {"2025-03-07", KeyValue{QStringLiteral("two")}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        defaults.setText(marker, QString::fromLatin1(c.marker));
        defaults.remove(today + QStringLiteral(".corrupt"));
        if (c.stored)
            defaults.setValue(today, *c.stored);
        else
            defaults.remove(today);
        EXPECT_EQ(make().recoveryPotionsRemaining(), c.expected);
        EXPECT_EQ(defaults.integer(today), c.expected);
        EXPECT_EQ(defaults.text(marker), QStringLiteral("2025-03-07"));
        const bool mistyped = c.stored && !std::holds_alternative<qint64>(*c.stored);
        EXPECT_EQ(defaults.value(today + QStringLiteral(".corrupt")), mistyped ? c.stored : std::nullopt);
        coordinator.reset();
    }
}

// A clock set back across midnight and forward again: each day keeps the potions it has left,
// and the earlier day's count is not overwritten with 3.
TEST_F(SanCoordinatorTest, ClockSetBackAcrossMidnightKeepsEachDaysPotions)
{
    clock.set(at("2025-03-06T20:00:00"));
    SanCoordinator& c = make();
    setWeighted(10000);
    EXPECT_TRUE(c.usePotion());
    clock.set(at("2025-03-07T09:00:00"));
    EXPECT_TRUE(c.usePotion());
    EXPECT_TRUE(c.usePotion());
    EXPECT_EQ(c.recoveryPotionsRemaining(), 1);

    clock.set(at("2025-03-06T23:50:00"));
    c.applyImmersion();
    EXPECT_EQ(c.recoveryPotionsRemaining(), 2);
    EXPECT_EQ(defaults.integer(QStringLiteral("vel.mora.potions.v1.2025-03-06")), 2);

    clock.set(at("2025-03-07T09:10:00"));
    c.applyImmersion();
    EXPECT_EQ(c.recoveryPotionsRemaining(), 1);
    EXPECT_TRUE(c.usePotion());
    EXPECT_FALSE(c.usePotion());
    EXPECT_EQ(defaults.integer(QStringLiteral("vel.mora.potions.v1.2025-03-07")), 0);
    EXPECT_EQ(defaults.integer(QStringLiteral("vel.mora.potions.v1.2025-03-06")), 2);
}

// A ritual takes 144 weighted seconds per SAN point; nothing for 0, negatives or NaN.
TEST_F(SanCoordinatorTest, RitualRelief)
{
    SanCoordinator& c = make();
    setWeighted(1000);
    c.relieveImmersion(2.5);
    EXPECT_EQ(timer().todayWeightedSeconds(), 640);
    for (double v : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        c.relieveImmersion(v);
        EXPECT_EQ(timer().todayWeightedSeconds(), 640) << v;
    }
    c.relieveImmersion(100);
    EXPECT_EQ(timer().todayWeightedSeconds(), 0);
    settle();
    EXPECT_DOUBLE_EQ(c.currentSan(), 100);
}

// A saved SAN is shown until the first computation, which publishes today's value and a reading.
TEST_F(SanCoordinatorTest, StartUpRecomputesFromTodaysCounters)
{
    savedSan = 40;
    SanCoordinator& c = make();
    EXPECT_DOUBLE_EQ(c.currentSan(), 100);
    EXPECT_EQ(c.currentState(), SanState::stable);
    ASSERT_EQ(history->loadReadings().size(), 1);
    EXPECT_EQ(history->loadReadings().first().value, 100);
    EXPECT_EQ(c.todayReadings().size(), 1);
}

// While debug mode is on the day's counters move but SAN stays where it was; switched off, the next
// change of the counters recomputes it.
TEST_F(SanCoordinatorTest, DebugModeHoldsSan)
{
    SanCoordinator& c = make();
    SanCoordinatorTestAccess access(c);
    QList<bool> modes;
    QObject::connect(&c, &SanCoordinator::debugModeEnabledChanged, &c, [&](bool on) { modes << on; });
    EXPECT_FALSE(c.debugModeEnabled());
    access.setDebugModeEnabled(true);
    EXPECT_TRUE(c.debugModeEnabled());
    setWeighted(2880);
    EXPECT_DOUBLE_EQ(c.currentSan(), 100);
    access.setDebugModeEnabled(false);
    setWeighted(2880 + 8.64);
    EXPECT_NEAR(c.currentSan(), 79.94, 1e-9);
    EXPECT_EQ(modes, (QList<bool>{true, false}));
}

// A saved SAN that is not a number starts at 100 instead of blocking every later publish.
TEST_F(SanCoordinatorTest, NonFiniteSavedSanDoesNotStickAround)
{
    savedSan = std::numeric_limits<double>::quiet_NaN();
    SanCoordinator& c = make();
    EXPECT_DOUBLE_EQ(c.currentSan(), 100);
    EXPECT_EQ(c.engine().currentValue(), 100);
    setWeighted(7200);
    EXPECT_DOUBLE_EQ(c.currentSan(), 50);
}

// The monitored list sets the drain multiplier (at least 1) for an application or a host.
TEST_F(SanCoordinatorTest, AppSampleSetsTheMultiplier)
{
    SanCoordinator& c = make();
    const QString app = QStringLiteral("org.telegram.desktop");
    const struct {
        bool listOn;
        double multiplier;
        QString bundleId;
        std::optional<QString> host;
        bool hit;
        double expected;
    } cases[] = {
        {true, 3, app, std::nullopt, true, 3},
        {true, 0.5, app, std::nullopt, true, 1},
        {false, 3, app, std::nullopt, false, 1},
        {true, 3, QString(), QStringLiteral("m.weibo.cn"), true, 3},
        {true, 3, QStringLiteral("firefox-esr"), QStringLiteral("example.org"), false, 1},
        {true, 3, QStringLiteral("firefox-esr"), QString(), false, 1},
        {true, 3, app.toUpper(), std::nullopt, false, 1},
    };
    for (const auto& k : cases) {
        SanSettings s = c.settings();
        s.monitorListEnabled = k.listOn;
        s.monitorMultiplier = k.multiplier;
        s.monitoredAppBundleIds = {app};
        s.monitoredHosts = {QStringLiteral("weibo.cn")};
        SanCoordinatorTestAccess(c).publishSettings(s);
        int notified = 0;
        const auto conn = QObject::connect(&c, &SanCoordinator::currentForegroundOnMonitorListChanged, &c,
                                           [&] { ++notified; });
        c.handleAppSample(k.bundleId, k.host);
        QObject::disconnect(conn);
        EXPECT_EQ(c.currentForegroundOnMonitorList(), k.hit) << k.bundleId.toStdString();
        EXPECT_EQ(c.cachedMonitorMultiplier(), k.expected) << k.bundleId.toStdString();
        EXPECT_EQ(notified, 1);
    }
    // The timer weighs the next active second with the multiplier.
    c.handleAppSample(app, std::nullopt);
    SanSettings s = c.settings();
    s.monitorListEnabled = true;
    s.monitorMultiplier = 3;
    SanCoordinatorTestAccess(c).publishSettings(s);
    c.handleAppSample(app, std::nullopt);
    const double before = timer().todayWeightedSeconds();
    second();
    EXPECT_EQ(timer().todayWeightedSeconds() - before, 3);
}

// The closing SAN of the previous day is read once per day and remembered, even when absent.
TEST_F(SanCoordinatorTest, PreviousClosingSanIsCachedPerDay)
{
    seedReadings = {SanReading{at("2025-03-07T08:00:00"), 70, {}, {}}};
    SanCoordinator& c = make();
    EXPECT_EQ(c.previousClosingSan(), std::nullopt);
    history->appendReading(SanReading{at("2025-03-06T22:00:00"), 55, {}, {}});
    EXPECT_EQ(c.previousClosingSan(), std::nullopt);

    history->appendReading(SanReading{at("2025-03-06T23:00:00"), 44, {}, {}});
    history->appendReading(SanReading{at("2025-03-06T23:00:00"), 33, {}, {}});
    clock.set(at("2025-03-08T09:00:00"));
    EXPECT_EQ(c.previousClosingSan(), 70);
    clock.set(at("2025-03-07T12:00:00")); // the clock set back: a different day, read again
    EXPECT_EQ(c.previousClosingSan(), 44);
}

// Finishing onboarding publishes and saves the whole record with the flag set.
TEST_F(SanCoordinatorTest, CompleteOnboardingSavesTheRecord)
{
    initialSettings.monitorMultiplier = 2.5;
    SanCoordinator& c = make();
    int notified = 0;
    QObject::connect(&c, &SanCoordinator::settingsChanged, &c, [&] { ++notified; });
    c.completeOnboarding();
    EXPECT_TRUE(c.settings().hasCompletedOnboarding);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(settingsStore->current().hasCompletedOnboarding);
    EXPECT_EQ(settingsStore->current().monitorMultiplier, 2.5);
}

// Exact, case-sensitive membership.
TEST(SanCoordinatorHelpers, StringArrayContains)
{
    const QStringList list{QStringLiteral("a.b"), QStringLiteral("C.d")};
    EXPECT_TRUE(stringArrayContains(QStringLiteral("a.b"), list));
    EXPECT_FALSE(stringArrayContains(QStringLiteral("c.d"), list));
    EXPECT_FALSE(stringArrayContains(QStringLiteral("a.b "), list));
    EXPECT_FALSE(stringArrayContains(QStringLiteral("a.b"), {}));
}

} // namespace
} // namespace velmora
