#include "platform/DateHelpers.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct DayCase
{
    const char* zone;
    double unix;
    const char* key;
    double startOfDay;
    int hour;
};

// Day keys, day starts and hours follow the local zone, including days of 23 and 25 hours.
TEST(DateHelpers, LocalCalendarTable)
{
    const DayCase cases[] = {
        {"UTC", 0.0, "1970-01-01", 0.0, 0},
        {"UTC", 86399.5, "1970-01-01", 0.0, 23},
        {"Asia/Shanghai", 1781535600.0 /* 2026-06-15 15:00 UTC */, "2026-06-15", 1781452800.0, 23},
        {"Asia/Shanghai", 1781539200.0 /* 16:00 UTC = 00:00 next day */, "2026-06-16", 1781539200.0, 0},
        // Berlin springs forward on 2026-03-29: the day starts at 23:00 UTC the day before and has 23 hours.
        {"Europe/Berlin", 1774749600.0 /* 2026-03-29 02:00 UTC = 04:00 CEST */, "2026-03-29", 1774738800.0, 4},
        // Berlin falls back on 2026-10-25: that day has 25 hours, 23:30 local is 22:30 UTC.
        {"Europe/Berlin", 1792967400.0 /* 2026-10-25 22:30 UTC */, "2026-10-25", 1792879200.0, 23},
        {"America/New_York", 1767225600.0 /* 2026-01-01 00:00 UTC */, "2025-12-31", 1767157200.0, 19},
    };
    for (const auto& c : cases) {
        test::ScopedTimeZone tz(c.zone);
        EXPECT_EQ(DateHelpers::dayKey(c.unix), QString::fromLatin1(c.key)) << c.zone << " " << c.unix;
        EXPECT_DOUBLE_EQ(DateHelpers::startOfDay(c.unix), c.startOfDay) << c.zone << " " << c.unix;
        EXPECT_EQ(DateHelpers::localHour(c.unix), c.hour) << c.zone << " " << c.unix;
        // The next day starts where the day after this one's start begins.
        EXPECT_DOUBLE_EQ(DateHelpers::startOfNextDay(c.unix),
                         DateHelpers::startOfDay(c.startOfDay + 30.0 * 3600.0))
            << c.zone << " " << c.unix;
    }
}

// The two epochs differ by exactly 978307200 s and convert back without loss.
TEST(DateHelpers, ReferenceEpochRoundTrip)
{
    EXPECT_DOUBLE_EQ(DateHelpers::toReferenceSeconds(978307200.0), 0.0);
    const double t = 1781535600.123456;
    EXPECT_EQ(DateHelpers::fromReferenceSeconds(DateHelpers::toReferenceSeconds(t)), t);
}

// Timestamps far outside any calendar, or not numbers at all, still give a key instead of overflowing.
TEST(DateHelpers, AbsurdTimestampsDoNotOverflow)
{
    test::ScopedTimeZone tz("UTC");
    for (double t : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(DateHelpers::dayKey(t).isEmpty());
        const int h = DateHelpers::localHour(t);
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 23);
    }
}

} // namespace
