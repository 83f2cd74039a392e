#include "dashboard/PollutionRadarModel.h"

#include "core/AppCategoryMap.h"

#include <QRectF>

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

namespace {

QRectF rectAround(QPointF centre, QSizeF size)
{
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// How far a rectangle of `size` centred `offset` from the radar's centre lies from that centre.
double distanceFromCentre(QPointF offset, QSizeF size)
{
    const double dx = std::max(std::abs(offset.x()) - size.width() / 2, 0.0);
    const double dy = std::max(std::abs(offset.y()) - size.height() / 2, 0.0);
    return std::hypot(dx, dy);
}

// Where a label's ink may reach: italic glyphs lean a little past the text's advance.
QSizeF inkReach(QSizeF text)
{
    constexpr double kOverhang = 2;
    return {text.width() + 2 * kOverhang, text.height()};
}

QSizeF roomAround(QSizeF text, QSizeF padding)
{
    return {text.width() + 2 * padding.width(), text.height() + 2 * padding.height()};
}

bool overlap(const QRectF& a, const QRectF& b)
{
    const QRectF both = a.intersected(b);
    return both.width() > 0 && both.height() > 0;
}

} // namespace

RadarGeometry::RadarGeometry(QSizeF size, int axisCount, const QList<QSizeF>& labelSizes, QSizeF labelPadding)
    : m_scale(std::max(0.0, std::min(size.width() / kCanvasWidth, size.height() / kCanvasHeight))),
      m_centre(size.width() / 2, size.height() / 2), m_count(std::max(axisCount, 1)),
      m_labelSizes(labelSizes.mid(0, m_count)), m_labelPadding(labelPadding)
{
    if (!(m_scale > 0))
        m_scale = 0;
    // A label centred 109 units out reaches past the canvas (the top one by half its height):
    // the scale leaves each label's half width and height between it and the view's edge.
    for (int i = 0; i < m_labelSizes.size(); ++i) {
        const QSizeF room = roomAround(m_labelSizes[i], m_labelPadding);
        const double c = std::abs(std::cos(angle(i)));
        const double s = std::abs(std::sin(angle(i)));
        if (c > 1e-6)
            m_scale = std::min(m_scale, (m_centre.x() - room.width() / 2) / (kLabelRadius * c));
        if (s > 1e-6)
            m_scale = std::min(m_scale, (m_centre.y() - room.height() / 2) / (kLabelRadius * s));
    }
    if (!(m_scale > 0))
        m_scale = 0;
    // Labels that move out or apart need a smaller canvas: the largest scale at which they all
    // fit, found in steps down from the scale above (on a very small canvas they crowd each
    // other, so a scale that fails does not say that every larger one fails) and then refined.
    // A view too small for them at any scale keeps the scale above.
    if (!m_labelSizes.isEmpty() && !labelsFit(m_scale)) {
        constexpr int kSteps = 50;
        for (int step = kSteps - 1; step > 0; --step) {
            double fits = m_scale * step / kSteps;
            if (!labelsFit(fits))
                continue;
            double fails = m_scale * (step + 1) / kSteps;
            for (int half = 0; half < 16; ++half) {
                const double mid = (fits + fails) / 2;
                if (labelsFit(mid))
                    fits = mid;
                else
                    fails = mid;
            }
            m_scale = fits;
            break;
        }
    }
    m_labelOffsets = labelOffsets(m_scale);
}

QList<QPointF> RadarGeometry::labelOffsets(double k) const
{
    const double art = kOuterRing * k + kRimReach;
    QList<QPointF> offsets;
    for (int i = 0; i < m_labelSizes.size(); ++i) {
        const QSizeF text = inkReach(m_labelSizes[i]);
        const QPointF along(std::cos(angle(i)), std::sin(angle(i)));
        double radius = kLabelRadius * k;
        if (distanceFromCentre(along * radius, text) < art) {
            // Out along the axis to where the text just clears the art.
            double inside = radius;
            double clear = art + text.width() + text.height();
            for (int step = 0; step < 24; ++step) {
                const double mid = (inside + clear) / 2;
                if (distanceFromCentre(along * mid, text) < art)
                    inside = mid;
                else
                    clear = mid;
            }
            radius = clear;
        }
        offsets.append(along * radius);
    }
    // Neighbours whose rooms overlap move apart by half the overlap each, across the narrower
    // side of it (the two lower labels of five side by side, the others up and down).
    const int n = int(offsets.size());
    for (int pass = 0; pass < 2 * n; ++pass) {
        bool moved = false;
        for (int i = 0; i < (n > 2 ? n : n - 1); ++i) {
            const int j = (i + 1) % n;
            const QRectF a = rectAround(offsets[i], roomAround(m_labelSizes[i], m_labelPadding));
            const QRectF b = rectAround(offsets[j], roomAround(m_labelSizes[j], m_labelPadding));
            if (!overlap(a, b))
                continue;
            const QRectF both = a.intersected(b);
            moved = true;
            if (both.width() <= both.height()) {
                const bool iLeft = offsets[i].x() <= offsets[j].x();
                offsets[iLeft ? i : j].rx() -= both.width() / 2;
                offsets[iLeft ? j : i].rx() += both.width() / 2;
            } else {
                const bool iAbove = offsets[i].y() <= offsets[j].y();
                offsets[iAbove ? i : j].ry() -= both.height() / 2;
                offsets[iAbove ? j : i].ry() += both.height() / 2;
            }
        }
        if (!moved)
            break;
    }
    return offsets;
}

bool RadarGeometry::labelsFit(double k) const
{
    const QList<QPointF> offsets = labelOffsets(k);
    // A hair of rounding is not a reason to shrink.
    const QRectF view = QRectF(QPointF(0, 0), QSizeF(2 * m_centre.x(), 2 * m_centre.y())).adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
    const double art = kOuterRing * k + kRimReach;
    for (int i = 0; i < offsets.size(); ++i) {
        const QRectF room = rectAround(m_centre + offsets[i], roomAround(m_labelSizes[i], m_labelPadding));
        if (!view.contains(room) || distanceFromCentre(offsets[i], inkReach(m_labelSizes[i])) < art - 1e-6)
            return false;
        for (int j = i + 1; j < offsets.size(); ++j)
            if (overlap(room, rectAround(m_centre + offsets[j], roomAround(m_labelSizes[j], m_labelPadding))))
                return false;
    }
    return true;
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
    if (axis >= 0 && axis < m_labelOffsets.size())
        return m_centre + m_labelOffsets[axis];
    return point(axis, kLabelRadius * m_scale);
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
