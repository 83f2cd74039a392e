#pragma once

#include "dashboard/SanCurveModel.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/TextBox.h"

#include <QColor>

#include <QWidget>

#include <optional>
#include <vector>

namespace velmora {

// Today's SAN drawn on the 820 x 220 design canvas, scaled uniformly and centred: grid, axis
// labels, the filled line up to now, the event spans with their pills, and either the NOW
// marker or, while the pointer is over a past hour of the plot, the tooltip of that hour.
// The line and everything under it are cached until the values or the size change.
//
// Text never lands on text: an event's span ends at NOW, pills that would overlap move apart
// (the one of the smaller change is left out when there is no room), the pill row stays below
// the hour labels, and the NOW label stays inside the view.
class V3CurveView final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    explicit V3CurveView(QWidget* parent = nullptr);

    // Samples are clamped and sorted; the rest is kept as given.
    void setValues(std::vector<SanCurveModel::Sample> samples, double nowValue, double nowHour,
                   std::vector<SanCurveModel::Event> events);

    const std::vector<SanCurveModel::Sample>& samples() const { return m_samples; }
    const std::vector<SanCurveModel::Event>& events() const { return m_events; }
    double nowValue() const { return m_nowValue; }
    double nowHour() const { return m_nowHour; }
    std::optional<double> hoverHour() const { return m_hoverHour; }
    SanCurveModel::Mapping mapping() const;
    // Where the NOW marker's dot stands.
    QPointF nowPoint() const;

    // One event's pill as drawn: its box, its two texts, and the span's two drop lines.
    struct Pill
    {
        QRectF box;
        TextRun label;
        TextRun delta;
        QColor color;
        double lineStart = 0; // x of the span's start
        double lineEnd = 0;   // x of the span's end (no later than NOW)
        double hourStart = 0;
        double hourEnd = 0;
    };
    // The pills of the events, placed; an event whose pill found no room is left out.
    std::vector<Pill> pills() const;
    // The NOW label's box (64 x 20) and where its tick runs.
    QRectF nowLabelBox() const;

    // The axis labels, the pills' texts and the NOW label or the tooltip, in widget coordinates.
    QList<TextBox> textBoxes() const override;

    // The pointer at a view position, as a hover move reports it.
    void hoverAt(QPointF position);
    void clearHover();

    QSize sizeHint() const override { return {560, 150}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QList<TextRun> axisRuns() const;
    TextRun nowRun() const;
    TextRun tooltipRun(double hour) const;
    void paintBase(QPainter& p) const;
    void paintNowMarker(QPainter& p) const;
    void paintTooltip(QPainter& p, double hour) const;

    std::vector<SanCurveModel::Sample> m_samples;
    std::vector<SanCurveModel::Event> m_events;
    double m_nowValue = 100;
    double m_nowHour = 0;
    std::optional<double> m_hoverHour;
    quint64 m_revision = 0;
    // How far (device pixels) NOW moves before the curve is drawn again for it.
    static constexpr double kNowStep = 0.25;
    LayerCache m_base;
};

} // namespace velmora
