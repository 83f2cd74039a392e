#include "core/DailyAggregator.h"

#include "platform/DateHelpers.h"

#include <cmath>

namespace velmora::DailyAggregator {

namespace {

double roundToTenth(double v)
{
    return std::round(v * 10.0) / 10.0;
}

} // namespace

std::optional<DailySummary> summary(double day, const QList<SanReading>& readings, const QList<AlertEvent>& alerts)
{
    const double start = DateHelpers::startOfDay(day);
    const double end = DateHelpers::startOfNextDay(day);
    const auto onDay = [&](double t) { return std::isfinite(t) && t >= start && t < end; };

    double sum = 0.0;
    qint64 count = 0;
    const SanReading* lowest = nullptr;
    const SanReading* highest = nullptr;
    qint64 workMinutes = 0;
    for (const SanReading& r : readings) {
        if (!onDay(r.timestamp))
            continue;
        sum += r.value;
        ++count;
        if (!lowest || r.value < lowest->value)
            lowest = &r;
        if (!highest || r.value > highest->value)
            highest = &r;
        if (r.drainSources.contains(DrainSource::work))
            ++workMinutes;
    }
    if (count == 0)
        return std::nullopt;

    qint64 triggered = 0;
    for (const AlertEvent& a : alerts)
        if (onDay(a.timestamp))
            ++triggered;

    const double avg = sum / double(count);
    QString quoteId;
    if (avg >= 70)
        quoteId = QStringLiteral("MEME_DAILY_STABLE");
    else if (avg >= 40)
        quoteId = QStringLiteral("MEME_DAILY_CAUTION");
    else if (avg >= 20)
        quoteId = QStringLiteral("MEME_DAILY_LOW");
    else
        quoteId = QStringLiteral("MEME_DAILY_CRITICAL");

    DailySummary s;
    s.date = start;
    s.avgSan = roundToTenth(avg);
    s.minSan = roundToTenth(lowest->value);
    s.minSanTime = lowest->timestamp;
    s.maxSan = roundToTenth(highest->value);
    s.workMinutes = workMinutes;
    s.triggeredAlerts = triggered;
    s.memeQuoteId = quoteId;
    return s;
}

} // namespace velmora::DailyAggregator
