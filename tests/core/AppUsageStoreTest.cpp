#include "ImmersionTimerSupport.h"

#include "core/InMemoryAppUsageStore.h"
#include "core/StrictJson.h"
#include "core/UserDefaultsAppUsageStore.h"
#include "platform/DateHelpers.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace velmora;

namespace {

using test::localTime;

// Both stores behind the one interface, in a zone whose midnight is not UTC's.
template<typename Store>
class AppUsageStoreContract : public ::testing::Test
{
protected:
    AppUsageStoreContract()
    {
        if constexpr (std::is_same_v<Store, UserDefaultsAppUsageStore>)
            store = std::make_unique<UserDefaultsAppUsageStore>(defaults);
        else
            store = std::make_unique<InMemoryAppUsageStore>();
    }

    test::ScopedTimeZone zone{"Asia/Shanghai"};
    InMemoryKeyValueStore defaults;
    std::unique_ptr<AppUsageStoring> store;
};

using StoreTypes = ::testing::Types<UserDefaultsAppUsageStore, InMemoryAppUsageStore>;
TYPED_TEST_SUITE(AppUsageStoreContract, StoreTypes);

// Adds accumulate per key; a non-empty name replaces the stored one, an empty name keeps it, and a
// new key without a name is named after itself; the record is dated at the day's local midnight.
TYPED_TEST(AppUsageStoreContract, AddAccumulates)
{
    AppUsageStoring& s = *this->store;
    const double t = localTime(2026, 6, 15, 14, 0);
    s.add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 4.8, t);
    DailyAppUsage day = s.usage(t);
    EXPECT_DOUBLE_EQ(day.date, localTime(2026, 6, 15, 0, 0));
    ASSERT_EQ(day.entries.size(), 1);
    EXPECT_EQ(day.entries.value(QStringLiteral("org.gnome.Terminal")),
              (AppUsageEntry{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 4.8}));

    s.add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Console"), 5, t + 5);
    s.add(QStringLiteral("org.gnome.Terminal"), QString(), 5, t + 10);
    s.add(QStringLiteral("web.example.org"), QString(), 5, t + 15);
    day = s.usage(t);
    EXPECT_DOUBLE_EQ(day.entries.value(QStringLiteral("org.gnome.Terminal")).seconds, 14.8);
    EXPECT_EQ(day.entries.value(QStringLiteral("org.gnome.Terminal")).name, QStringLiteral("Console"));
    EXPECT_EQ(day.entries.value(QStringLiteral("web.example.org")).name, QStringLiteral("web.example.org"));
    EXPECT_DOUBLE_EQ(day.date, localTime(2026, 6, 15, 0, 0));
}

// Non-positive, NaN or overflowing seconds and empty keys change nothing.
TYPED_TEST(AppUsageStoreContract, RejectedAddsChangeNothing)
{
    AppUsageStoring& s = *this->store;
    const double t = localTime(2026, 6, 15, 14, 0);
    s.add(QStringLiteral("big"), QString(), 1e308, t);
    const DailyAppUsage before = s.usage(t);
    const int writes = this->defaults.writeCount();
    for (const double bad : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), 1e308})
        s.add(QStringLiteral("big"), QString(), bad, t);
    s.add(QString(), QStringLiteral("Nameless"), 5.0, t);
    EXPECT_EQ(this->defaults.writeCount(), writes);
    EXPECT_EQ(s.usage(t), before);
}

// A day without a record reads as an empty record at its midnight, and reading stores nothing.
TYPED_TEST(AppUsageStoreContract, EmptyDay)
{
    const double t = localTime(2026, 6, 15, 14, 0);
    const DailyAppUsage day = this->store->usage(t);
    EXPECT_TRUE(day.entries.isEmpty());
    EXPECT_DOUBLE_EQ(day.date, localTime(2026, 6, 15, 0, 0));
    EXPECT_EQ(this->defaults.writeCount(), 0);
    EXPECT_EQ(this->store->recentDays(1, t).size(), 1);
}

// An interval is booked to the day its end was sampled in: two sides of midnight, two records.
TYPED_TEST(AppUsageStoreContract, MidnightSplitsDays)
{
    AppUsageStoring& s = *this->store;
    s.add(QStringLiteral("a"), QString(), 5, localTime(2026, 6, 15, 23, 59, 58));
    s.add(QStringLiteral("a"), QString(), 5, localTime(2026, 6, 16, 0, 0, 3));
    EXPECT_DOUBLE_EQ(s.usage(localTime(2026, 6, 15, 12, 0)).entries.value(QStringLiteral("a")).seconds, 5.0);
    EXPECT_DOUBLE_EQ(s.usage(localTime(2026, 6, 16, 12, 0)).entries.value(QStringLiteral("a")).seconds, 5.0);
}

// recentDays gives at least one day, newest first, empty days included.
TYPED_TEST(AppUsageStoreContract, RecentDays)
{
    AppUsageStoring& s = *this->store;
    const double end = localTime(2026, 6, 15, 10, 0);
    s.add(QStringLiteral("a"), QString(), 7, localTime(2026, 6, 13, 9, 0));
    for (const int count : {0, 1, -4})
        EXPECT_EQ(s.recentDays(count, end).size(), 1) << count;
    const QList<DailyAppUsage> days = s.recentDays(3, end);
    ASSERT_EQ(days.size(), 3);
    EXPECT_DOUBLE_EQ(days[0].date, localTime(2026, 6, 15, 0, 0));
    EXPECT_DOUBLE_EQ(days[1].date, localTime(2026, 6, 14, 0, 0));
    EXPECT_DOUBLE_EQ(days[2].date, localTime(2026, 6, 13, 0, 0));
    EXPECT_TRUE(days[1].entries.isEmpty());
    EXPECT_DOUBLE_EQ(days[2].entries.value(QStringLiteral("a")).seconds, 7.0);
}

// Counting back across a daylight-saving change lands on each calendar day once.
TEST(AppUsageStoreDays, RecentDaysAcrossDaylightSaving)
{
    test::ScopedTimeZone tz("Europe/Berlin");
    InMemoryKeyValueStore defaults;
    UserDefaultsAppUsageStore store(defaults);
    const QList<DailyAppUsage> days = store.recentDays(3, localTime(2026, 3, 30, 0, 30));
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(DateHelpers::dayKey(days[0].date), QStringLiteral("2026-03-30"));
    EXPECT_EQ(DateHelpers::dayKey(days[1].date), QStringLiteral("2026-03-29"));
    EXPECT_EQ(DateHelpers::dayKey(days[2].date), QStringLiteral("2026-03-28"));
    EXPECT_DOUBLE_EQ(days[1].date, localTime(2026, 3, 29, 0, 0));
}

// The stored record: bytes under the prefix plus the local day key, compact JSON with the date
// in seconds since 2001 and one object per usage key.
TEST(UserDefaultsAppUsageStore, StoredForm)
{
    test::ScopedTimeZone tz("Asia/Shanghai");
    InMemoryKeyValueStore defaults;
    UserDefaultsAppUsageStore store(defaults);
    const double t = localTime(2024, 5, 1, 0, 30); // 2024-04-30 in UTC
    store.add(QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), 4.5, t);

    EXPECT_EQ(UserDefaultsAppUsageStore::key(t), QStringLiteral("vel.mora.appusage.v1.2024-05-01"));
    const auto bytes = defaults.bytes(QStringLiteral("vel.mora.appusage.v1.2024-05-01"));
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->contains(' '));
    const auto record = StrictJson::parseObject(*bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(StrictJson::number(*record, u"date"), localTime(2024, 5, 1, 0, 0) - 978307200.0);
    const QJsonObject entry = record->value(u"entries").toObject().value(u"firefox-esr").toObject();
    EXPECT_EQ(StrictJson::string(entry, u"bundleId"), QStringLiteral("firefox-esr"));
    EXPECT_EQ(StrictJson::string(entry, u"name"), QStringLiteral("Firefox"));
    EXPECT_EQ(StrictJson::number(entry, u"seconds"), 4.5);
}

// A record missing a member or holding a wrong type reads whole as an empty day; extra members
// are ignored; a stored value of another kind reads as empty too.
TEST(UserDefaultsAppUsageStore, DecodingTable)
{
    struct Case
    {
        const char* json;
        int entries; // -1: unreadable
    };
    const Case cases[] = {
        {R"({"date":1,"entries":{"a":{"bundleId":"a","name":"A","seconds":3}}})", 1},
        {R"({"date":1,"entries":{"a":{"bundleId":"a","name":"A","seconds":3,"x":1}},"extra":[]})", 1},
        {R"({"date":1,"entries":{}})", 0},
        {R"({"date":1,"entries":{"a":{"bundleId":"a","name":"A","seconds":"3"}}})", -1},
        {R"({"date":1,"entries":{"a":{"bundleId":"a","seconds":3}}})", -1},
        {R"({"date":"1","entries":{}})", -1},
        {R"({"entries":{}})", -1},
        {R"({"date":1,"entries":[]})", -1},
        {R"({"date":1,"entries":{"a":7}})", -1},
        {R"([1,2])", -1},
        {"garbage", -1},
    };
    InMemoryKeyValueStore defaults;
    UserDefaultsAppUsageStore store(defaults);
    const double t = 1714521600.0;
    for (const auto& c : cases) {
        defaults.setBytes(UserDefaultsAppUsageStore::key(t), QByteArray(c.json));
        const DailyAppUsage day = store.usage(t);
        if (c.entries < 0) {
            EXPECT_TRUE(day.entries.isEmpty()) << c.json;
            EXPECT_DOUBLE_EQ(day.date, DateHelpers::startOfDay(t)) << c.json;
        } else {
            EXPECT_EQ(day.entries.size(), c.entries) << c.json;
            EXPECT_DOUBLE_EQ(day.date, 978307201.0) << c.json;
        }
    }
    defaults.setInteger(UserDefaultsAppUsageStore::key(t), 12);
    EXPECT_TRUE(store.usage(t).entries.isEmpty());
}

// The next add after an unreadable record starts the day afresh, and the unreadable bytes are
// kept once under "<key>.corrupt" rather than lost.
TEST(UserDefaultsAppUsageStore, UnreadableRecordIsKeptAside)
{
    InMemoryKeyValueStore defaults;
    UserDefaultsAppUsageStore store(defaults);
    const double t = 1714521600.0;
    const QString key = UserDefaultsAppUsageStore::key(t);
    const QByteArray bad = R"({"date":1,"entries":{"a":{"bundleId":"a","name":"A","seconds":"3"}}})";
    defaults.setBytes(key, bad);

    store.add(QStringLiteral("b"), QString(), 2, t);
    const DailyAppUsage day = store.usage(t);
    ASSERT_EQ(day.entries.size(), 1);
    EXPECT_DOUBLE_EQ(day.entries.value(QStringLiteral("b")).seconds, 2.0);
    EXPECT_EQ(defaults.bytes(key + QStringLiteral(".corrupt")), bad);

    // A readable record is not copied aside.
    defaults.remove(key + QStringLiteral(".corrupt"));
    store.add(QStringLiteral("b"), QString(), 2, t);
    EXPECT_FALSE(defaults.value(key + QStringLiteral(".corrupt")));
}

// A stored record keeps its date across adds, even one that is not the day's midnight.
TEST(UserDefaultsAppUsageStore, KeepsFirstDate)
{
    InMemoryKeyValueStore defaults;
    UserDefaultsAppUsageStore store(defaults);
    const double t = 1714521600.0 + 3600;
    defaults.setBytes(UserDefaultsAppUsageStore::key(t), QByteArray(R"({"date":737000000,"entries":{}})"));
    store.add(QStringLiteral("a"), QString(), 1, t);
    EXPECT_DOUBLE_EQ(store.usage(t).date, 737000000.0 + 978307200.0);
}

} // namespace
