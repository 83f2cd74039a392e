#include "core/PollutionAggregator.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

DailyAppUsage day(std::initializer_list<AppUsageEntry> entries)
{
    DailyAppUsage u;
    for (const AppUsageEntry& e : entries)
        u.entries.insert(e.bundleId, e);
    return u;
}

// No usage, or only dev and system time, forms no bucket.
TEST(PollutionAggregator, NonPollutingTimeFormsNoBucket)
{
    EXPECT_TRUE(PollutionAggregator::buckets(DailyAppUsage{}, 8).isEmpty());
    const DailyAppUsage onlyWork = day({{QStringLiteral("com.apple.Terminal"), QStringLiteral("Terminal"), 9000},
                                        {QStringLiteral("com.apple.finder"), QStringLiteral("Finder"), 600}});
    EXPECT_TRUE(PollutionAggregator::buckets(onlyWork, 8).isEmpty());
    EXPECT_EQ(PollutionAggregator::devSeconds(onlyWork), 9000);
    EXPECT_EQ(PollutionAggregator::pollutingSeconds(onlyWork), 0);
}

// Shares are taken of polluting time only; websites count under their host's category.
TEST(PollutionAggregator, SharesLeaveOutDevTime)
{
    const DailyAppUsage u = day({{QStringLiteral("com.tiktok.app"), QStringLiteral("TikTok"), 600},
                                 {QStringLiteral("web.unknown-host.invalid"), QStringLiteral("unknown-host.invalid"), 300},
                                 {QStringLiteral("com.apple.Terminal"), QStringLiteral("Terminal"), 900}});
    const auto buckets = PollutionAggregator::buckets(u, 8);
    ASSERT_EQ(buckets.size(), 2);
    EXPECT_EQ(buckets[0].category, PollutionCategory::shortVideo);
    EXPECT_EQ(buckets[0].seconds, 600);
    EXPECT_NEAR(buckets[0].percentage, 200.0 / 3.0, 1e-9);
    EXPECT_EQ(buckets[0].topApps, QStringList{QStringLiteral("TikTok")});
    EXPECT_EQ(buckets[1].category, PollutionCategory::browser);
    EXPECT_NEAR(buckets[1].percentage, 100.0 / 3.0, 1e-9);
    EXPECT_EQ(PollutionAggregator::pollutingSeconds(u), 900);
    EXPECT_EQ(PollutionAggregator::devSeconds(u), 900);
}

// A category lists its three biggest entries, most first; the limit cuts the bucket list.
TEST(PollutionAggregator, TopAppsAndLimit)
{
    const DailyAppUsage u = day({{QStringLiteral("web.a.invalid"), QStringLiteral("a"), 30},
                                 {QStringLiteral("web.b.invalid"), QStringLiteral("b"), 50},
                                 {QStringLiteral("web.c.invalid"), QStringLiteral("c"), 10},
                                 {QStringLiteral("web.d.invalid"), QStringLiteral("d"), 40},
                                 {QStringLiteral("web.e.invalid"), QStringLiteral("e"), 20},
                                 {QStringLiteral("com.tiktok.app"), QStringLiteral("TikTok"), 100},
                                 {QStringLiteral("com.apple.Terminal"), QStringLiteral("Terminal"), 0}});
    const auto all = PollutionAggregator::buckets(u, 8);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].category, PollutionCategory::browser);
    EXPECT_EQ(all[0].seconds, 150);
    EXPECT_EQ(all[0].topApps, (QStringList{QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("a")}));
    EXPECT_NEAR(all[0].percentage + all[1].percentage, 100.0, 1e-9);

    const auto one = PollutionAggregator::buckets(u, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0], all[0]);
    EXPECT_TRUE(PollutionAggregator::buckets(u, 0).isEmpty());
    EXPECT_TRUE(PollutionAggregator::buckets(u, -3).isEmpty());
}

} // namespace
} // namespace velmora
