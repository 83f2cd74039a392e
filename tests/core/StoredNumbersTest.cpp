// Every stored number that the program computes with, as a store edited by hand or by another
// program may hold it: negative, near the 64-bit limit, not a number or infinite, or of another
// type. Each is brought into what it can hold, or read as absent, before anything adds to it.
#include "core/CoordinatorFixture.h"
#include "core/FileHistoryStore.h"
#include "core/SanCoordinatorTestAccess.h"
#include "core/UserDefaultsAppUsageStore.h"
#include "core/WorkSessionTracker.h"
#include "platform/DateHelpers.h"
#include "support/NonFiniteNumbers.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr qint64 kHuge = 9223372036854775800; // near the 64-bit limit
using test::kInf;
using test::kNaN;
constexpr qint64 kDaySeconds = 25 * 3600; // the longest local day, when the clocks go back

class StoredNumbersTest;

struct StoredCase
{
    std::string name;
    std::function<void(StoredNumbersTest&)> store;
    std::function<std::optional<double>(StoredNumbersTest&)> read;
    std::optional<double> expected;
};

// Failures name the row, not its bytes.
void PrintTo(const StoredCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoredNumbersTest : public test::CoordinatorFixture, public ::testing::WithParamInterface<StoredCase>
{
public:
    QString day() const { return DateHelpers::dayKey(clock.now()); }
    QString number(double v) const { return QString::number(v, 'g', 17); }

    void counter(const QString& prefix, const KeyValue& v) { defaults.setValue(prefix + day(), v); }
    void potions(const KeyValue& v) { defaults.setValue(SanCoordinator::potionsKeyPrefix + day(), v); }

    // The JSON records hold `member` as it is written here, so that text, NaN (which JSON does
    // not know) and a number past what a double holds (1e400) can be stored too.
    void workMinutes(const char* member)
    {
        defaults.setBytes(WorkSessionTracker::key, QStringLiteral(R"({"continuousWorkMinutes":%1,"lastTickAt":%2})")
                                                       .arg(QLatin1String(member), number(clock.now() - 30))
                                                       .toUtf8());
    }
    void appSeconds(const char* member)
    {
        const double midnight = DateHelpers::toReferenceSeconds(DateHelpers::startOfDay(clock.now()));
        defaults.setBytes(UserDefaultsAppUsageStore::keyPrefix + day(),
                          QStringLiteral(R"({"date":%1,"entries":{"a":{"bundleId":"a","name":"A","seconds":%2}}})")
                              .arg(number(midnight), QLatin1String(member))
                              .toUtf8());
    }
    void readingValue(const char* member)
    {
        const double at = DateHelpers::toReferenceSeconds(clock.now() - 60);
        put("readings.json",
            QStringLiteral(R"([{"drainSources":[],"recoverySources":[],"timestamp":%1,"value":%2}])")
                .arg(number(at), QLatin1String(member)));
    }
    void savedSan(const char* member)
    {
        put("state.json", QStringLiteral(R"({"currentValue":%1})").arg(QLatin1String(member)));
    }

    void put(const char* name, const QString& text)
    {
        QFile f(m_folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // The coordinator over the key-value store, the history files and the day's applications in it.
    SanCoordinator& start()
    {
        coordinator = makeQuiet(std::make_unique<FileHistoryStore>(m_folder.path(), clock), nullptr, nullptr,
                                std::make_shared<UserDefaultsAppUsageStore>(defaults));
        settle();
        return *coordinator;
    }

    // The seconds of application "a" in today's record, none when it has none.
    std::optional<double> appSecondsRead()
    {
        const DailyAppUsage usage = UserDefaultsAppUsageStore(defaults).usage(clock.now());
        const auto it = usage.entries.constFind(QStringLiteral("a"));
        return it == usage.entries.cend() ? std::nullopt : std::optional<double>(it->seconds);
    }

    // The work minutes as the next minute tick publishes them.
    std::optional<double> workMinutesRead()
    {
        SanCoordinatorTestAccess(*coordinator).debugTick(std::nullopt, false, false, 0.0, std::nullopt);
        return coordinator->continuousWorkMinutes();
    }

    std::optional<double> readingRead()
    {
        const QList<SanReading> today = coordinator->todayReadings();
        return today.isEmpty() ? std::nullopt : std::optional<double>(today.first().value);
    }

protected:
    void TearDown() override { coordinator.reset(); }

private:
    QTemporaryDir m_folder;
};

using T = StoredNumbersTest;
using Read = std::function<std::optional<double>(T&)>;

// The rows of one whole-seconds immersion counter.
std::vector<StoredCase> counterRows(const std::string& name, const QString& prefix, const Read& read)
{
    const auto row = [&](const char* kind, const KeyValue& v, std::optional<double> expected) {
        return StoredCase{name + kind, [prefix, v](T& t) { t.counter(prefix, v); }, read, expected};
    };
    return {row("Kept", qint64{3600}, 3600), row("Negative", qint64{-5}, 0), row("Huge", kHuge, kDaySeconds),
            row("NotANumber", kNaN, 0), row("Text", QStringLiteral("3600"), 0)};
}

std::vector<StoredCase> cases()
{
    const Read active = [](T& t) { return double(t.start().todayImmersionSeconds()); };
    const Read recovery = [](T& t) { return double(t.start().immersionTimer()->todayRecoverySeconds()); };
    const Read locked = [](T& t) { return double(t.start().todayLockedSeconds()); };
    const Read idleAway = [](T& t) { return double(t.start().todayIdleAwaySeconds()); };
    const Read asleep = [](T& t) { return double(t.start().todayDisplaySleepSeconds()); };
    const Read weighted = [](T& t) { return t.start().immersionTimer()->todayWeightedSeconds(); };
    const Read potionsLeft = [](T& t) { return double(t.start().recoveryPotionsRemaining()); };
    const Read workMinutes = [](T& t) {
        t.start();
        return t.workMinutesRead();
    };
    const Read appSeconds = [](T& t) {
        t.start();
        return t.appSecondsRead();
    };
    const Read readingValue = [](T& t) {
        t.start();
        return t.readingRead();
    };
    const Read shownSan = [](T& t) { return t.start().currentSan(); };
    const QString w = ImmersionTimer::weightedKeyPrefix;

    std::vector<StoredCase> out = {
        // Weighted seconds: one second weighs at most 5 (the highest multiplier) x 2 (at night).
        {"WeightedKept", [w](T& t) { t.counter(w, 7200.5); }, weighted, 7200.5},
        {"WeightedNegative", [w](T& t) { t.counter(w, -5.0); }, weighted, 0},
        {"WeightedHuge", [w](T& t) { t.counter(w, 1e300); }, weighted, kDaySeconds * 10},
        {"WeightedNotANumber", [w](T& t) { t.counter(w, kNaN); }, weighted, 0},
        {"WeightedInfinite", [w](T& t) { t.counter(w, kInf); }, weighted, 0},
        {"WeightedInteger", [w](T& t) { t.counter(w, qint64{7200}); }, weighted, 0},

        // Potions: the day starts with 3 and only ever spends them.
        {"PotionsKept", [](T& t) { t.potions(qint64{1}); }, potionsLeft, 1},
        {"PotionsNegative", [](T& t) { t.potions(qint64{-5}); }, potionsLeft, 0},
        {"PotionsHuge", [](T& t) { t.potions(kHuge); }, potionsLeft, 3},
        {"PotionsNotANumber", [](T& t) { t.potions(kNaN); }, potionsLeft, 3},
        {"PotionsText", [](T& t) { t.potions(QStringLiteral("1")); }, potionsLeft, 3},

        // Continuous work minutes of a record saved 30 s ago.
        {"WorkMinutesKept", [](T& t) { t.workMinutes("37"); }, workMinutes, 37},
        {"WorkMinutesNegative", [](T& t) { t.workMinutes("-5"); }, workMinutes, 0},
        {"WorkMinutesHuge", [](T& t) { t.workMinutes("9223372036854775807"); }, workMinutes, kDaySeconds / 60},
        {"WorkMinutesNotANumber", [](T& t) { t.workMinutes("NaN"); }, workMinutes, 0},
        {"WorkMinutesInfinite", [](T& t) { t.workMinutes("1e400"); }, workMinutes, 0},
        {"WorkMinutesText", [](T& t) { t.workMinutes(R"("37")"); }, workMinutes, 0},

        // One application's seconds in today's usage record.
        {"AppSecondsKept", [](T& t) { t.appSeconds("600.5"); }, appSeconds, 600.5},
        {"AppSecondsNegative", [](T& t) { t.appSeconds("-5"); }, appSeconds, 0},
        {"AppSecondsHuge", [](T& t) { t.appSeconds("1.7e308"); }, appSeconds, kDaySeconds},
        {"AppSecondsNotANumber", [](T& t) { t.appSeconds("NaN"); }, appSeconds, std::nullopt},
        {"AppSecondsInfinite", [](T& t) { t.appSeconds("1e400"); }, appSeconds, std::nullopt},
        {"AppSecondsText", [](T& t) { t.appSeconds(R"("600")"); }, appSeconds, std::nullopt},

        // The value of a reading stored a minute ago.
        {"ReadingKept", [](T& t) { t.readingValue("42.5"); }, readingValue, 42.5},
        {"ReadingNegative", [](T& t) { t.readingValue("-5"); }, readingValue, 0},
        {"ReadingHuge", [](T& t) { t.readingValue("1e300"); }, readingValue, 100},
        {"ReadingHugeNegative", [](T& t) { t.readingValue("-1e300"); }, readingValue, 0},
        {"ReadingNotANumber", [](T& t) { t.readingValue("NaN"); }, readingValue, std::nullopt},
        {"ReadingInfinite", [](T& t) { t.readingValue("1e400"); }, readingValue, std::nullopt},
        {"ReadingText", [](T& t) { t.readingValue(R"("42.5")"); }, readingValue, std::nullopt},

        // The last SAN saved: shown only until today's counters give SAN again, at once.
        {"SavedSanNegative", [](T& t) { t.savedSan("-5"); }, shownSan, 100},
        {"SavedSanHuge", [](T& t) { t.savedSan("1e300"); }, shownSan, 100},
        {"SavedSanNotANumber", [](T& t) { t.savedSan("NaN"); }, shownSan, 100},
        {"SavedSanText", [](T& t) { t.savedSan(R"("40")"); }, shownSan, 100},
    };
    for (auto rows : {counterRows("Active", ImmersionTimer::activeKeyPrefix, active),
                      counterRows("Recovery", ImmersionTimer::recoveryKeyPrefix, recovery),
                      counterRows("Locked", ImmersionTimer::lockedKeyPrefix, locked),
                      counterRows("IdleAway", ImmersionTimer::idleAwayKeyPrefix, idleAway),
                      counterRows("DisplaySleep", ImmersionTimer::dispSleepKeyPrefix, asleep)})
        out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// The stored value reads as the row expects, and the program then runs on for a minute (the
// timer counting each second, the minute tick) without overflowing: the sanitized build aborts
// on any signed overflow.
TEST_P(StoredNumbersTest, ReadIntoRange)
{
    const StoredCase& c = GetParam();
    c.store(*this);
    EXPECT_EQ(c.read(*this), c.expected);
    for (int i = 0; i < 60; ++i)
        second();
    SanCoordinatorTestAccess(*coordinator).debugTick(std::nullopt, true, false, 0.0, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredNumbersTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

} // namespace
} // namespace velmora
