#pragma once

#include "core/SanReading.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace velmora {

// Today's SAN as the curve card draws it: the samples from midnight to now, the labelled
// drain and recovery spans, the design canvas and its mapping into a view, and the hover rule.
// Pure values; the widget only paints them.
namespace SanCurveModel {

inline constexpr double kCanvasWidth = 820;
inline constexpr double kCanvasHeight = 220;
inline constexpr double kPlotLeft = 20;
inline constexpr double kPlotRight = 800;
inline constexpr double kPlotTop = 16;
inline constexpr double kPlotBottom = 178;
inline constexpr int kMaxEvents = 4;

struct Sample
{
    double hour = 0; // hours since the start of the day, 0 to 24
    double value = 0;
    bool operator==(const Sample&) const = default;
};

struct Event
{
    QUuid id;
    double hourStart = 0;
    double hourEnd = 0;
    QString label;
    double delta = 0; // negative for a drain

    Event() = default;
    Event(double start, double end, QString text, double change);
};

// The hour of day of `unixSeconds`: time since the start of the local day, clamped to 0..24.
double hourOfDay(double unixSeconds, double startOfDay);

// The samples of the day. `readings` are today's, oldest first; `previousClosing` the last
// value stored before today. With neither, a placeholder wave of 25 samples.
std::vector<Sample> samples(const QList<SanReading>& readings, double startOfDay, std::optional<double> previousClosing);

// One bucket's slot label for a change over the hour `hour` whose largest single rise is
// `largestRise`; empty when |delta| < 1.5 (no slot).
QString slotLabel(int hour, double delta, double largestRise);

// The labelled spans: hourly buckets of at least two readings with a change of 1.5 or more,
// runs of neighbouring hours with one label merged, the four largest kept in hour order.
std::vector<Event> events(const QList<SanReading>& readings, double startOfDay);

// Clamps every sample into 0..24 hours and 0..100 SAN and sorts them by hour (stable).
std::vector<Sample> normalised(std::vector<Sample> samples);

// The value at an hour over sorted samples: linear between neighbours, the ends held; 100
// with no samples.
double valueAtHour(const std::vector<Sample>& samples, double hour);

// The design canvas scaled uniformly into a view and centred.
struct Mapping
{
    double k = 0;
    double ox = 0;
    double oy = 0;

    static Mapping forView(QSizeF view);
    bool isEmpty() const { return !(k > 0); }
    QPointF point(double hour, double value) const;
    QPointF design(double x, double y) const; // a design position in the view
    QRectF plot() const;
};

// The line's points: the samples up to `nowHour`, then the point at `nowHour` unless it is
// the last one already.
std::vector<QPointF> plotPoints(const std::vector<Sample>& samples, double nowHour, const Mapping& mapping);

// The hour under the pointer, or none when the pointer is outside the plot's vertical band,
// past `nowHour`, or the view has no size.
std::optional<double> hoverHour(const Mapping& mapping, QPointF pointer, double nowHour);

// "NOW · 58": the value rounded half away from zero, as the orb shows it.
QString nowLabel(double nowValue);
// "09:30 · SAN 58": the hour and minutes of `hour`, the value rounded.
QString tooltipText(double hour, double value);
// "+3" or "-2": the rounded change with its sign.
QString deltaText(double delta);

} // namespace SanCurveModel
} // namespace velmora
