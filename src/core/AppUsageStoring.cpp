#include "core/AppUsageStoring.h"

#include "core/DaySeconds.h"
#include "platform/DateHelpers.h"

#include <QDateTime>

#include <cmath>

namespace velmora {

bool AppUsageStoring::acceptsAdd(const QString& bundleId, double seconds)
{
    return seconds > 0.0 && seconds <= double(DaySeconds::kMax) && !bundleId.isEmpty();
}

void AppUsageStoring::addTo(DailyAppUsage& day, const QString& bundleId, const QString& name, double seconds)
{
    const auto it = day.entries.constFind(bundleId);
    AppUsageEntry entry;
    if (it != day.entries.cend()) {
        entry.bundleId = it->bundleId;
        entry.seconds = it->seconds + seconds;
        entry.name = name.isEmpty() ? it->name : name;
    } else {
        entry = AppUsageEntry{bundleId, name.isEmpty() ? bundleId : name, seconds};
    }
    day.entries.insert(bundleId, entry);
}

std::optional<double> AppUsageStoring::shiftedByDays(double date, int days)
{
    constexpr double kLimit = 1.0e13;
    if (!std::isfinite(date) || std::abs(date) > kLimit)
        return std::nullopt;
    const QDateTime moved =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(date * 1000.0))).addDays(days);
    if (!moved.isValid())
        return std::nullopt;
    return static_cast<double>(moved.toMSecsSinceEpoch()) / 1000.0;
}

QList<DailyAppUsage> AppUsageStoring::recentDays(int count, double endingAt) const
{
    const int days = count >= 1 ? count : 1;
    QList<DailyAppUsage> out;
    for (int offset = 0; offset < days; ++offset) {
        if (const auto date = shiftedByDays(endingAt, -offset))
            out.append(usage(*date));
    }
    return out;
}

DailyAppUsage AppUsageStoring::emptyDay(double date)
{
    return DailyAppUsage{DateHelpers::startOfDay(date), {}};
}

} // namespace velmora
