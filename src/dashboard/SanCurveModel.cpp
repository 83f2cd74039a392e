#include "dashboard/SanCurveModel.h"

#include "core/SanMath.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace velmora::SanCurveModel {

namespace {

constexpr double kPlaceholderCentre = 90;
constexpr double kPlaceholderSwing = 6;
constexpr double kRampHours = 6;
constexpr double kMinimumRamp = 0.01;
constexpr double kSlotThreshold = 1.5;
constexpr qint64 kWide = qint64(1) << 40;

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

Event::Event(double start, double end, QString text, double change)
    : id(QUuid::createUuid()), hourStart(start), hourEnd(end), label(std::move(text)), delta(change)
{
}

double hourOfDay(double unixSeconds, double startOfDay)
{
    const double h = (unixSeconds - startOfDay) / 3600.0;
    if (std::isnan(h))
        return 0;
    return std::clamp(h, 0.0, 24.0);
}

std::vector<Sample> samples(const QList<SanReading>& readings, double startOfDay, std::optional<double> previousClosing)
{
    std::vector<Sample> out;
    if (readings.isEmpty() && !previousClosing) {
        for (int i = 0; i <= 24; ++i)
            out.push_back({double(i), kPlaceholderCentre + kPlaceholderSwing * std::sin(i / 3.0)});
        return out;
    }
    if (previousClosing) {
        const double p = std::clamp(*previousClosing, 0.0, 100.0);
        out.push_back({0, p});
        const double m = (100 - p) / 100 * kRampHours;
        const double f = readings.isEmpty() ? 24.0 : hourOfDay(readings.front().timestamp, startOfDay);
        if (m > kMinimumRamp && f > m)
            out.push_back({m, 100});
    } else {
        out.push_back({0, readings.front().value});
    }
    for (const SanReading& r : readings)
        out.push_back({hourOfDay(r.timestamp, startOfDay), r.value});
    return out;
}

QString slotLabel(int hour, double delta, double largestRise)
{
    if (!(std::abs(delta) >= kSlotThreshold))
        return {};
    if (delta < 0)
        return (hour <= 6 || hour == 23) ? QStringLiteral("深 夜 凝 视") : QStringLiteral("屏 幕 凝 视");
    if (largestRise >= 18)
        return QStringLiteral("恢 复 剂");
    if (largestRise >= 4)
        return QStringLiteral("冥 想");
    return QStringLiteral("远 离 屏 幕");
}

std::vector<Event> events(const QList<SanReading>& readings, double startOfDay)
{
    if (readings.size() < 2)
        return {};
    std::map<int, std::vector<SanReading>> buckets;
    for (const SanReading& r : readings) {
        const double whole = std::floor((r.timestamp - startOfDay) / 3600.0);
        if (!(whole >= 0 && whole <= 23))
            continue;
        buckets[static_cast<int>(whole)].push_back(r);
    }

    struct Slot
    {
        int hour;
        QString kind;
        double delta;
    };
    std::vector<Slot> slots;
    for (auto& [hour, bucket] : buckets) {
        if (bucket.size() < 2)
            continue;
        std::stable_sort(bucket.begin(), bucket.end(),
                         [](const SanReading& a, const SanReading& b) { return a.timestamp < b.timestamp; });
        const double delta = bucket.back().value - bucket.front().value;
        double rise = 0;
        for (std::size_t i = 1; i < bucket.size(); ++i)
            rise = std::max(rise, bucket[i].value - bucket[i - 1].value);
        const QString label = slotLabel(hour, delta, rise);
        if (!label.isEmpty())
            slots.push_back({hour, label, delta});
    }

    std::vector<Event> out;
    for (std::size_t i = 0; i < slots.size();) {
        std::size_t end = i + 1;
        double sum = slots[i].delta;
        while (end < slots.size() && slots[end].hour == slots[end - 1].hour + 1 && slots[end].kind == slots[i].kind) {
            sum += slots[end].delta;
            ++end;
        }
        out.emplace_back(slots[i].hour, slots[end - 1].hour + 1, slots[i].kind, sum);
        i = end;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Event& a, const Event& b) { return std::abs(a.delta) > std::abs(b.delta); });
    if (out.size() > static_cast<std::size_t>(kMaxEvents))
        out.resize(kMaxEvents);
    std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.hourStart < b.hourStart; });
    return out;
}

std::vector<Sample> normalised(std::vector<Sample> list)
{
    for (Sample& s : list) {
        s.hour = std::isnan(s.hour) ? 0 : std::clamp(s.hour, 0.0, 24.0);
        s.value = std::isnan(s.value) ? 0 : std::clamp(s.value, 0.0, 100.0);
    }
    std::stable_sort(list.begin(), list.end(), [](const Sample& a, const Sample& b) { return a.hour < b.hour; });
    return list;
}

double valueAtHour(const std::vector<Sample>& list, double hour)
{
    if (list.empty())
        return 100;
    if (hour <= list.front().hour)
        return list.front().value;
    if (list.size() == 1 || hour >= list.back().hour)
        return list.back().value;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const Sample& a = list[i - 1];
        const Sample& b = list[i];
        if (a.hour <= hour && hour <= b.hour) {
            const double span = b.hour - a.hour;
            if (span <= 0)
                return b.value;
            return a.value + (b.value - a.value) * (hour - a.hour) / span;
        }
    }
    return list.back().value;
}

Mapping Mapping::forView(QSizeF view)
{
    Mapping m;
    const double k = std::min(view.height() / kCanvasHeight, view.width() / kCanvasWidth);
    if (!(k > 0) || !std::isfinite(k))
        return m;
    m.k = k;
    m.ox = (view.width() - kCanvasWidth * k) / 2;
    m.oy = (view.height() - kCanvasHeight * k) / 2;
    return m;
}

QPointF Mapping::design(double x, double y) const
{
    return {x * k + ox, y * k + oy};
}

QPointF Mapping::point(double hour, double value) const
{
    return design(kPlotLeft + (kPlotRight - kPlotLeft) * hour / 24, kPlotTop + (kPlotBottom - kPlotTop) * (1 - value / 100));
}

QRectF Mapping::plot() const
{
    return QRectF(design(kPlotLeft, kPlotTop), design(kPlotRight, kPlotBottom));
}

std::vector<QPointF> plotPoints(const std::vector<Sample>& list, double nowHour, const Mapping& mapping)
{
    std::vector<QPointF> out;
    if (list.empty())
        return out;
    for (const Sample& s : list) {
        if (s.hour > nowHour)
            break;
        out.push_back(mapping.point(s.hour, s.value));
    }
    const QPointF now = mapping.point(nowHour, valueAtHour(list, nowHour));
    if (out.empty() || out.back() != now)
        out.push_back(now);
    return out;
}

std::optional<double> hoverHour(const Mapping& mapping, QPointF pointer, double nowHour)
{
    if (mapping.isEmpty())
        return std::nullopt;
    const double u = ((pointer.x() - mapping.ox) / mapping.k - kPlotLeft) / (kPlotRight - kPlotLeft);
    const double t = u >= 1 ? 24.0 : (u >= 0 ? 24 * u : 0.0);
    const QRectF plot = mapping.plot();
    if (pointer.y() < plot.top() || pointer.y() > plot.bottom() || !(t <= nowHour))
        return std::nullopt;
    return t;
}

QString nowLabel(double nowValue)
{
    // Rounded as the orb rounds its number: both show the same SAN.
    return QStringLiteral("NOW · %1").arg(SanMath::roundClamped(nowValue, -kWide, kWide, 0));
}

QString tooltipText(double hour, double value)
{
    const double whole = std::floor(hour);
    const qint64 h = SanMath::truncClamped(whole, -kWide, kWide, 0);
    const qint64 minutes = SanMath::truncClamped((hour - whole) * 60, -kWide, kWide, 0);
    return QStringLiteral("%1:%2 · SAN %3")
        .arg(twoDigits(h), twoDigits(minutes))
        .arg(SanMath::roundClamped(value, -kWide, kWide, 0));
}

QString deltaText(double delta)
{
    const qint64 rounded = SanMath::roundClamped(delta, -kWide, kWide, 0);
    return delta >= 0 ? QStringLiteral("+%1").arg(rounded) : QString::number(rounded);
}

} // namespace velmora::SanCurveModel
