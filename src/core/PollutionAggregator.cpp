#include "core/PollutionAggregator.h"

#include "core/AppCategoryMap.h"

#include <algorithm>
#include <map>
#include <utility>

namespace velmora::PollutionAggregator {

QList<PollutionBucket> buckets(const DailyAppUsage& day, int limit)
{
    struct Pair
    {
        QString name;
        double seconds;
    };
    std::map<PollutionCategory, double> secondsByCategory;
    std::map<PollutionCategory, QList<Pair>> pairsByCategory;
    for (const AppUsageEntry& entry : day.entries) {
        const PollutionCategory c = AppCategoryMap::categoryFor(entry.bundleId);
        secondsByCategory[c] += entry.seconds;
        pairsByCategory[c].append({entry.name, entry.seconds});
    }

    double total = 0.0;
    for (const auto& [category, seconds] : secondsByCategory)
        if (isPolluting(category))
            total += seconds;

    QList<PollutionBucket> out;
    for (auto& [category, seconds] : secondsByCategory) {
        if (!isPolluting(category) || !(seconds > 0.0))
            continue;
        QList<Pair>& pairs = pairsByCategory[category];
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const Pair& a, const Pair& b) { return a.seconds > b.seconds; });
        PollutionBucket bucket;
        bucket.category = category;
        bucket.seconds = seconds;
        bucket.percentage = total > 0.0 ? seconds / total * 100.0 : 0.0;
        for (qsizetype i = 0; i < pairs.size() && i < 3; ++i)
            bucket.topApps.append(pairs.at(i).name);
        out.append(std::move(bucket));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const PollutionBucket& a, const PollutionBucket& b) { return a.seconds > b.seconds; });
    const qsizetype n = std::max(limit, 0);
    if (out.size() > n)
        out.resize(n);
    return out;
}

double devSeconds(const DailyAppUsage& day)
{
    double sum = 0.0;
    for (const AppUsageEntry& entry : day.entries)
        if (AppCategoryMap::categoryFor(entry.bundleId) == PollutionCategory::dev)
            sum += entry.seconds;
    return sum;
}

double pollutingSeconds(const DailyAppUsage& day)
{
    double sum = 0.0;
    for (const AppUsageEntry& entry : day.entries)
        if (isPolluting(AppCategoryMap::categoryFor(entry.bundleId)))
            sum += entry.seconds;
    return sum;
}

} // namespace velmora::PollutionAggregator
