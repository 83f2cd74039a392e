#include "HistorySamples.h"

#include "core/DailyAggregator.h"

#include "support/ScopedEnv.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

double at(const char* iso)
{
    return double(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch());
}

using test::reading;

// A day's readings give average, extremes (earliest wins ties), work minutes and alerts of that day.
TEST(DailyAggregator, SummarisesOnlyTheGivenLocalDay)
{
    const test::ScopedTimeZone tz("Europe/Berlin");
    const QList<SanReading> readings{
        reading(at("2025-03-06T23:59:00"), 10),
        reading(at("2025-03-07T08:00:00"), 80, {DrainSource::work}),
        reading(at("2025-03-07T09:00:00"), 60, {DrainSource::work, DrainSource::night}),
        reading(at("2025-03-07T10:00:00"), 60),
        reading(std::numeric_limits<double>::quiet_NaN(), 1),
        reading(at("2025-03-08T00:00:00"), 5, {DrainSource::work}),
    };
    const QList<AlertEvent> alerts{
        {at("2025-03-07T09:30:00"), AlertEvent::Reason::sanBelow20, std::nullopt},
        {at("2025-03-08T00:00:01"), AlertEvent::Reason::sanBelow20, std::nullopt},
    };
    const auto s = DailyAggregator::summary(at("2025-03-07T15:00:00"), readings, alerts);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->date, at("2025-03-07T00:00:00"));
    EXPECT_EQ(s->avgSan, 66.7);
    EXPECT_EQ(s->minSan, 60);
    EXPECT_EQ(s->minSanTime, at("2025-03-07T09:00:00"));
    EXPECT_EQ(s->maxSan, 80);
    EXPECT_EQ(s->workMinutes, 2);
    EXPECT_EQ(s->triggeredAlerts, 1);
    EXPECT_EQ(s->memeQuoteId, QStringLiteral("MEME_DAILY_CAUTION"));
}

// Without a reading on the day there is no summary, even with alerts.
TEST(DailyAggregator, NoReadingNoSummary)
{
    const QList<AlertEvent> alerts{{1000, AlertEvent::Reason::continuousWork4h, std::nullopt}};
    EXPECT_FALSE(DailyAggregator::summary(1000, {reading(1000 + 3 * 86400, 50)}, alerts).has_value());
}

// The quote identifier follows the unrounded average at the band edges.
TEST(DailyAggregator, QuoteIdentifierByAverage)
{
    const struct {
        double avg;
        const char* id;
    } cases[] = {{70, "MEME_DAILY_STABLE"}, {69.99, "MEME_DAILY_CAUTION"}, {40, "MEME_DAILY_CAUTION"},
                 {20, "MEME_DAILY_LOW"}, {19.99, "MEME_DAILY_CRITICAL"}, {0, "MEME_DAILY_CRITICAL"}};
    for (const auto& c : cases) {
        const auto s = DailyAggregator::summary(500, {reading(500, c.avg)}, {});
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->memeQuoteId, QString::fromLatin1(c.id)) << c.avg;
    }
}

} // namespace
} // namespace velmora
