#include "dashboard/PollutionRadarModel.h"

#include "core/AppCategoryMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace PollutionRadarModel {

const std::array<PollutionCategory, kAxisCount>& axisCategories()
{
    static const std::array<PollutionCategory, kAxisCount> table = {
        PollutionCategory::shortVideo, PollutionCategory::instantMessage, PollutionCategory::browser,
        PollutionCategory::dev,        PollutionCategory::socialMedia,
    };
    return table;
}

QStringList axisLabels()
{
    return {QStringLiteral("视 频 漩 涡"), QStringLiteral("即 时 私 语"), QStringLiteral("信 息 海 渊"),
            QStringLiteral("编 程 符 文"), QStringLiteral("社 交 群 祭")};
}

QList<double> defaultValues()
{
    return {0.82, 0.74, 0.70, 0.86, 0.62};
}

PollutionCategory radarCategory(const QString& usageKey)
{
    const PollutionCategory c = AppCategoryMap::categoryFor(usageKey);
    return c == PollutionCategory::media ? PollutionCategory::shortVideo : c;
}

QHash<PollutionCategory, double> categoryTotals(const QList<AppUsageEntry>& entries)
{
    QHash<PollutionCategory, double> totals;
    for (const AppUsageEntry& e : entries)
        totals[radarCategory(e.bundleId)] += e.seconds;
    return totals;
}

QList<double> values(const QList<AppUsageEntry>& entries)
{
    const QHash<PollutionCategory, double> totals = categoryTotals(entries);
    double all = 0;
    for (const double t : totals)
        all += t;
    // "Not above 1 s" also catches a total that is not a number.
    if (!(all > 1.0))
        return defaultValues();
    QList<double> result;
    for (const PollutionCategory c : axisCategories()) {
        const double share = totals.value(c, 0.0) / all;
        result.append(std::min(share * 2.5, 1.0) * 0.8 + 0.15);
    }
    return result;
}

QList<QList<AxisApp>> axisApps(const QList<AppUsageEntry>& entries)
{
    QList<QList<AxisApp>> lists;
    for (const PollutionCategory c : axisCategories()) {
        QList<AppUsageEntry> members;
        for (const AppUsageEntry& e : entries)
            if (radarCategory(e.bundleId) == c)
                members.append(e);
        std::stable_sort(members.begin(), members.end(),
                         [](const AppUsageEntry& a, const AppUsageEntry& b) { return a.seconds > b.seconds; });
        QList<AxisApp> apps;
        for (qsizetype i = 0; i < std::min<qsizetype>(members.size(), kAxisAppLimit); ++i)
            apps.append(AxisApp{QUuid::createUuid(), members[i].name, members[i].seconds});
        lists.append(apps);
    }
    return lists;
}

} // namespace PollutionRadarModel

RadarGeometry::RadarGeometry(QSizeF size, int axisCount, const QList<QSizeF>& labelSizes)
    : m_scale(std::max(0.0, std::min(size.width() / kCanvasWidth, size.height() / kCanvasHeight))),
      m_centre(size.width() / 2, size.height() / 2), m_count(std::max(axisCount, 1))
{
    // A label centred 109 units out reaches past the canvas (the top one by half its height):
    // the scale leaves each label's half width and height between it and the view's edge.
    constexpr double kLabelRadius = 109;
    for (int i = 0; i < labelSizes.size() && i < m_count; ++i) {
        const double c = std::abs(std::cos(angle(i)));
        const double s = std::abs(std::sin(angle(i)));
        if (c > 1e-6)
            m_scale = std::min(m_scale, (m_centre.x() - labelSizes[i].width() / 2) / (kLabelRadius * c));
        if (s > 1e-6)
            m_scale = std::min(m_scale, (m_centre.y() - labelSizes[i].height() / 2) / (kLabelRadius * s));
    }
    if (!(m_scale > 0))
        m_scale = 0;
}

double RadarGeometry::angle(int axis) const
{
    return axis * 2 * std::numbers::pi / m_count - std::numbers::pi / 2;
}

QPointF RadarGeometry::point(int axis, double radius) const
{
    const double a = angle(axis);
    return {m_centre.x() + radius * std::cos(a), m_centre.y() + radius * std::sin(a)};
}

QPointF RadarGeometry::vertex(int axis, double value) const
{
    // A value that is not a number sits at the minimum radius.
    const double r = value * outerRadius();
    return point(axis, std::isfinite(r) ? std::max(r, kMinVertexRadius) : kMinVertexRadius);
}

QPointF RadarGeometry::labelCentre(int axis) const
{
    return point(axis, 109 * m_scale);
}

PopoverArrowEdge RadarGeometry::arrowEdge(int axis) const
{
    const double s = std::sin(angle(axis));
    const double c = std::cos(angle(axis));
    if (s < -0.5)
        return PopoverArrowEdge::bottom;
    if (s > 0.5)
        return PopoverArrowEdge::top;
    return c > 0 ? PopoverArrowEdge::leading : PopoverArrowEdge::trailing;
}

bool RadarHover::enter(int axis)
{
    if (m_hovered == axis)
        return false;
    m_hovered = axis;
    return true;
}

bool RadarHover::leave(int axis)
{
    if (m_hovered != axis)
        return false;
    m_hovered.reset();
    return true;
}

namespace AxisPopoverText {

QString durationText(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    if (s < 60)
        return QString::number(s) + u's';
    if (s < 3600)
        return QString::number(s / 60) + u'm';
    return QString::number(s / 3600) + u'h' + QStringLiteral("%1").arg((s % 3600) / 60, 2, 10, QChar(u'0'));
}

qint64 wholeSeconds(double seconds)
{
    // About 292 billion years: far beyond any day, and safely inside qint64.
    constexpr double kCap = 9.2e18;
    if (!(seconds > 0))
        return 0;
    return static_cast<qint64>(std::min(seconds, kCap));
}

QString compactLabel(const QString& label)
{
    QString s = label;
    s.remove(u' ');
    return s;
}

qint64 totalSeconds(const QList<AxisApp>& apps)
{
    double sum = 0;
    for (const AxisApp& a : apps)
        sum += a.seconds;
    return wholeSeconds(sum);
}

QString emptyText()
{
    return QStringLiteral("今日尚无记录");
}

QString totalCaption()
{
    return QStringLiteral("合计");
}

} // namespace AxisPopoverText

} // namespace velmora
