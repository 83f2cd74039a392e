#include "core/StrictJson.h"
#include "core/WorkSessionTracker.h"
#include "platform/fake/InMemoryKeyValueStore.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;

namespace {

constexpr double kTen = 1781517600.0; // 2026-06-15 10:00:00 UTC
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

struct RestoreCase
{
    const char* name;
    QByteArray record; // empty: nothing stored
    double now;
    qint64 expected;
};

// Minutes survive a restart only within maxGap after the saved tick; a record from the future,
// a missing one or a malformed one gives 0 or leaves the tracker as it was.
TEST(WorkSessionTracker, RestoreTable)
{
    const QByteArray saved = R"({"continuousWorkMinutes":37,"lastTickAt":1781517600})";
    const RestoreCase cases[] = {
        {"60 s later", saved, kTen + 60, 37},
        {"exactly 90 s", saved, kTen + 90, 37},
        {"at the same instant", saved, kTen, 37},
        {"91 s later", saved, kTen + 91, 0},
        {"5 s in the future", saved, kTen - 5, 0},
        {"nothing stored", QByteArray(), kTen, 11},
        {"minutes not whole", R"({"continuousWorkMinutes":4.5,"lastTickAt":1781517600})", kTen, 11},
        {"minutes as text", R"({"continuousWorkMinutes":"37","lastTickAt":1781517600})", kTen, 11},
        {"tick time missing", R"({"continuousWorkMinutes":37})", kTen, 11},
        {"not JSON", "continuousWorkMinutes=37", kTen, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryKeyValueStore store;
        if (!c.record.isEmpty())
            store.setBytes(WorkSessionTracker::key, c.record);
        WorkSessionTracker tracker(1800);
        tracker.setContinuousWorkMinutes(11);
        tracker.restore(store, c.now, 90);
        EXPECT_EQ(tracker.continuousWorkMinutes(), c.expected);
    }
}

// The saved record is compact JSON with an integer of minutes and the time in seconds since 1970.
TEST(WorkSessionTracker, PersistForm)
{
    InMemoryKeyValueStore store;
    WorkSessionTracker tracker(1800);
    tracker.setContinuousWorkMinutes(42);
    tracker.persist(store, kTen + 0.25);
    const auto record = StrictJson::parseObject(store.bytes(WorkSessionTracker::key).value_or(QByteArray()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->size(), 2);
    EXPECT_EQ(StrictJson::integer(*record, u"continuousWorkMinutes"), 42);
    EXPECT_EQ(StrictJson::number(*record, u"lastTickAt"), kTen + 0.25);

    WorkSessionTracker restored(1800);
    restored.restore(store, kTen + 30, 90);
    EXPECT_EQ(restored.continuousWorkMinutes(), 42);
}

// Idle below 60 s adds a minute; 60 s or a lock resets; the count saturates at the 64-bit limit.
TEST(WorkSessionTracker, TickTable)
{
    struct Case
    {
        qint64 before;
        bool locked;
        double idle;
        qint64 after;
    };
    const Case cases[] = {
        {5, false, 59.9, 6}, {5, false, 60.0, 0}, {5, true, 0.0, 0}, {kMax, false, 0.0, kMax},
    };
    for (const auto& c : cases) {
        WorkSessionTracker tracker(1800);
        tracker.setContinuousWorkMinutes(c.before);
        tracker.tick(c.locked, c.idle);
        EXPECT_EQ(tracker.continuousWorkMinutes(), c.after) << c.before << " " << c.locked << " " << c.idle;
    }
}

// The work rule wins over low SAN and blocks 1800 s; low SAN blocks 600 s; a blocked rule says nothing.
TEST(WorkSessionTracker, EvaluateAlert)
{
    WorkSessionTracker tracker(1800);
    tracker.setContinuousWorkMinutes(240);
    EXPECT_EQ(tracker.evaluateAlert(4, kTen, 10.0, 30.0), AlertEvent::Reason::continuousWork4h);
    EXPECT_EQ(tracker.nextAllowedAlertTime(), kTen + 1800);
    EXPECT_EQ(tracker.lastAlertTime(), kTen);
    EXPECT_FALSE(tracker.evaluateAlert(4, kTen + 60, 10.0, 30.0));
    EXPECT_EQ(tracker.nextAllowedAlertTime(), kTen + 1800);

    WorkSessionTracker low(1800);
    low.setContinuousWorkMinutes(239);
    EXPECT_FALSE(low.evaluateAlert(4, kTen, 30.0, 30.0));
    EXPECT_FALSE(low.lastAlertTime());
    EXPECT_EQ(low.evaluateAlert(4, kTen, 29.99, 30.0), AlertEvent::Reason::sanBelow20);
    EXPECT_EQ(low.nextAllowedAlertTime(), kTen + 600);
    EXPECT_EQ(low.evaluateAlert(4, kTen + 600, 29.99, 30.0), AlertEvent::Reason::sanBelow20);
}

// Hours x 60 saturates: a threshold too large for 64 bits is never reached, a hugely negative one
// is always reached, and neither is undefined behaviour.
TEST(WorkSessionTracker, ThresholdHoursOverflow)
{
    EXPECT_EQ(WorkSessionTracker::thresholdMinutes(4), 240);
    EXPECT_EQ(WorkSessionTracker::thresholdMinutes(-2), -120);
    EXPECT_EQ(WorkSessionTracker::thresholdMinutes(kMax / 60), (kMax / 60) * 60);
    EXPECT_EQ(WorkSessionTracker::thresholdMinutes(kMax / 60 + 1), kMax);
    EXPECT_EQ(WorkSessionTracker::thresholdMinutes(kMax), kMax);
    EXPECT_EQ(WorkSessionTracker::thresholdMinutes(kMin), kMin);

    WorkSessionTracker tracker(1800);
    tracker.setContinuousWorkMinutes(kMax - 1);
    EXPECT_FALSE(tracker.evaluateAlert(kMax, kTen, 100.0, 30.0));
    EXPECT_EQ(tracker.evaluateAlert(kMin, kTen, 100.0, 30.0), AlertEvent::Reason::continuousWork4h);
}

// Each answer sets the next allowed time from the answer's time; recovery answers restart the minutes.
TEST(WorkSessionTracker, RecordResponseTable)
{
    struct Case
    {
        AlertEvent::Response response;
        double nextAfter;
        qint64 minutes;
    };
    const Case cases[] = {
        {AlertEvent::Response::snoozed, 1800, 75},
        {AlertEvent::Response::ignored, 600, 75},
        {AlertEvent::Response::usedPotion, 300, 0},
        {AlertEvent::Response::recovered, 300, 0},
    };
    for (const auto& c : cases) {
        WorkSessionTracker tracker(1800);
        tracker.setContinuousWorkMinutes(75);
        tracker.record(c.response, kTen);
        EXPECT_EQ(tracker.nextAllowedAlertTime(), kTen + c.nextAfter) << kAlertResponseTable.rawValue(c.response).toStdString();
        EXPECT_EQ(tracker.lastAlertTime(), kTen);
        EXPECT_EQ(tracker.continuousWorkMinutes(), c.minutes);
    }
}

} // namespace
