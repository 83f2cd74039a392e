#include "dashboard/InvestigatorTitle.h"

#include "dashboard/PollutionRadarModel.h"

namespace velmora {

namespace {

InvestigatorTitle titleOf(PollutionCategory c)
{
    switch (c) {
    case PollutionCategory::shortVideo:
        return {QStringLiteral("深 渊 凝 视 者"), QStringLiteral("Abyss Gazer")};
    case PollutionCategory::socialMedia:
        return {QStringLiteral("群 灵 祭 司"), QStringLiteral("Hierophant of the Mass")};
    case PollutionCategory::instantMessage:
        return {QStringLiteral("私 语 使 徒"), QStringLiteral("Apostle of Whispers")};
    case PollutionCategory::browser:
        return {QStringLiteral("典 藏 漫 游 者"), QStringLiteral("Wanderer of the Archive")};
    case PollutionCategory::dev:
        return {QStringLiteral("符 文 锻 铸 者"), QStringLiteral("Smith of Runes")};
    default:
        return {QStringLiteral("失 序 行 者"), QStringLiteral("Drifter Adrift")};
    }
}

} // namespace

QList<PollutionCategory> InvestigatorTitle::titleOrder()
{
    return {PollutionCategory::shortVideo, PollutionCategory::socialMedia, PollutionCategory::instantMessage,
            PollutionCategory::browser, PollutionCategory::dev};
}

QHash<PollutionCategory, double> InvestigatorTitle::categoryTotals(const QList<AppUsageEntry>& entries)
{
    const QList<PollutionCategory> counted = titleOrder();
    QHash<PollutionCategory, double> totals;
    for (const AppUsageEntry& e : entries) {
        const PollutionCategory c = PollutionRadarModel::radarCategory(e.bundleId);
        if (counted.contains(c))
            totals[c] += e.seconds;
    }
    return totals;
}

InvestigatorTitle InvestigatorTitle::forEntries(const QList<AppUsageEntry>& entries)
{
    return fromTotals(categoryTotals(entries));
}

InvestigatorTitle InvestigatorTitle::fromTotals(const QHash<PollutionCategory, double>& totals)
{
    double sum = 0;
    for (const PollutionCategory c : titleOrder())
        sum += totals.value(c, 0.0);
    if (!(sum > 60.0))
        return {QStringLiteral("未 标 记 行 者"), QStringLiteral("Unmarked Wanderer")};
    PollutionCategory top = titleOrder().first();
    double best = totals.value(top, 0.0);
    for (const PollutionCategory c : titleOrder()) {
        if (totals.value(c, 0.0) > best) {
            best = totals.value(c, 0.0);
            top = c;
        }
    }
    if (best / sum < 0.3)
        return titleOf(PollutionCategory::other);
    return titleOf(top);
}

} // namespace velmora
