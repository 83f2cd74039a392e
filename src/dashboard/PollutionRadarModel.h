#pragma once

#include "core/AppUsageEntry.h"
#include "core/PollutionCategory.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>

namespace velmora {

// One application or website behind a radar axis, as the axis popover lists it.
struct AxisApp
{
    QUuid id = QUuid::createUuid();
    QString name;
    double seconds = 0.0;
};

// Where today's screen time went, as five radar axes: the figures the pollution card draws.
namespace PollutionRadarModel {

inline constexpr int kAxisCount = 5;

// The category of each axis, in axis order; media counts as short video.
const std::array<PollutionCategory, kAxisCount>& axisCategories();
// The label of each axis, in axis order.
QStringList axisLabels();
// The values shown while nothing has been recorded.
QList<double> defaultValues();

// The category an entry counts for on the radar and in the title (media is short video).
PollutionCategory radarCategory(const QString& usageKey);

// Seconds per category over every entry, all categories included.
QHash<PollutionCategory, double> categoryTotals(const QList<AppUsageEntry>& entries);

// The five axis values: the defaults when the day holds 1 s or less, else each axis's share of
// the whole day stretched so that 40 % reaches the rim (0.15 to 0.95).
QList<double> values(const QList<AppUsageEntry>& entries);

// The at most six longest entries of each axis, longest first (ties keep list order).
QList<QList<AxisApp>> axisApps(const QList<AppUsageEntry>& entries);

inline constexpr int kAxisAppLimit = 6;

} // namespace PollutionRadarModel

// The edge of a label's popover that faces the radar's centre.
enum class PopoverArrowEdge { top, bottom, leading, trailing };

// Geometry of a radar of n axes drawn on the 280 x 220 design canvas, fitted into a widget.
class RadarGeometry final
{
public:
    // The canvas scaled to fit `size`. Given the sizes of the axis labels' text and the room
    // around it that takes the pointer (`labelPadding` on each side), each label is centred 109
    // units out on its axis where there is room. Where its text would reach the rings' art
    // (`artRadius`), it moves out along its axis until clear; neighbours whose rooms overlap
    // move apart. The canvas is scaled down as far as needed for every label's room to lie
    // whole inside `size`.
    RadarGeometry(QSizeF size, int axisCount, const QList<QSizeF>& labelSizes = {}, QSizeF labelPadding = {});

    double scale() const { return m_scale; }
    QPointF centre() const { return m_centre; }
    double outerRadius() const { return 88 * m_scale; }
    int axisCount() const { return m_count; }

    double angle(int axis) const;
    QPointF point(int axis, double radius) const;
    // The vertex of a value: at value x outer radius, never nearer the centre than 8 points.
    QPointF vertex(int axis, double value) const;
    // The centre of the axis label: 109 design units out where there is room (above).
    QPointF labelCentre(int axis) const;
    PopoverArrowEdge arrowEdge(int axis) const;

    static constexpr double kCanvasWidth = 280;
    static constexpr double kCanvasHeight = 220;
    static constexpr double kMinVertexRadius = 8;

    static constexpr double kLabelRadius = 109;
    static constexpr double kOuterRing = 88;
    // The vertex dots of values up to 1 reach this far past the outer ring (a dot's radius and
    // its antialiased edge): the art's reach, which the labels keep clear of.
    static constexpr double kRimReach = 3.5;
    double artRadius() const { return outerRadius() + kRimReach; }

private:
    // Each label's centre less the radar's centre at scale `k`.
    QList<QPointF> labelOffsets(double k) const;
    // Every label's room inside the view and clear of every other's; its text clear of the art.
    bool labelsFit(double k) const;

    double m_scale;
    QPointF m_centre;
    int m_count;
    QList<QSizeF> m_labelSizes;
    QSizeF m_labelPadding;
    QList<QPointF> m_labelOffsets;
};

// The axis whose label is under the pointer: entering a label takes it over; leaving one lets it
// go only while it is still the hovered one, so a quick crossing from one label to the next
// ends on the next.
class RadarHover final
{
public:
    std::optional<int> hovered() const { return m_hovered; }
    // Each returns whether the hovered axis changed.
    bool enter(int axis);
    bool leave(int axis);
    void clear() { m_hovered.reset(); }

private:
    std::optional<int> m_hovered;
};

// Texts of the axis popover.
namespace AxisPopoverText {

// 45 -> "45s", 125 -> "2m", 3725 -> "1h02"; negative counts as 0.
QString durationText(qint64 seconds);
// Seconds truncated toward zero; not a number or negative as 0, huge values capped.
qint64 wholeSeconds(double seconds);
// The label without its spaces ("视 频 漩 涡" -> "视频漩涡").
QString compactLabel(const QString& label);
// The sum of the listed seconds, truncated.
qint64 totalSeconds(const QList<AxisApp>& apps);
QString emptyText();
QString totalCaption();

} // namespace AxisPopoverText

} // namespace velmora
