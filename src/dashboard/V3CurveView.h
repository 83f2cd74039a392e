#pragma once

#include "dashboard/SanCurveModel.h"
#include "ui_kit/LayerCache.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace velmora {

// Today's SAN drawn on the 820 x 220 design canvas, scaled uniformly and centred: grid, axis
// labels, the filled line up to now, the event spans with their pills, and either the NOW
// marker or, while the pointer is over a past hour of the plot, the tooltip of that hour.
// The line and everything under it are cached until the values or the size change.
class V3CurveView final : public QWidget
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
    void paintBase(QPainter& p) const;
    void paintNowMarker(QPainter& p) const;
    void paintTooltip(QPainter& p, double hour) const;

    std::vector<SanCurveModel::Sample> m_samples;
    std::vector<SanCurveModel::Event> m_events;
    double m_nowValue = 100;
    double m_nowHour = 0;
    std::optional<double> m_hoverHour;
    quint64 m_revision = 0;
    LayerCache m_base;
};

} // namespace velmora
