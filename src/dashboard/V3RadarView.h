#pragma once

#include "dashboard/PollutionRadarModel.h"
#include "ui_kit/ArtShapeSource.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/TextBox.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

namespace velmora {

class AxisAppListPopover;

// A radar of three or more axes on a 280 x 220 design canvas fitted into the widget (a little
// smaller where the axis labels would otherwise reach past its edges, or need room to stay
// clear of the rings and of each other): rings, spokes, the value polygon with its vertex dots,
// a centre diamond and the axis labels.
// Hovering a label highlights it and, when application lists are given, opens that axis's
// popover beside the label. Inputs of the wrong size draw nothing.
class V3RadarView final : public QWidget, public TextBoxSource, public ArtShapeSource
{
    Q_OBJECT

public:
    using AxisApp = velmora::AxisApp;
    using AxisAppLists = std::optional<QList<QList<AxisApp>>>;

    explicit V3RadarView(QWidget* parent = nullptr);

    // At least three values, as many labels, and as many lists when lists are given.
    void setData(const QList<double>& values, const QStringList& labels, const AxisAppLists& axisApps);
    static bool isValid(const QList<double>& values, const QStringList& labels, const AxisAppLists& axisApps);

    const QList<double>& values() const { return m_values; }
    std::optional<int> hoveredAxis() const { return m_hover.hovered(); }
    // The hit area of each label, in widget coordinates (empty when the inputs are not valid).
    QList<QRectF> labelRects() const;
    // The canvas fitted to the widget, with room left for every label.
    RadarGeometry radarGeometry() const;
    // The axis labels, in widget coordinates.
    QList<TextBox> textBoxes() const override;
    // The disc the rings, spokes, polygon and dots lie in (empty when the inputs are not valid).
    QPainterPath artShape() const override;
    AxisAppListPopover* popover() const { return m_popover; }

    QSize sizeHint() const override { return {280, 220}; }
    QSize minimumSizeHint() const override { return {140, 110}; }

    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool valid() const;
    // The size of each label's text (its hit area adds the padding).
    QList<QSizeF> labelSizes() const;
    void pointerAt(std::optional<QPointF> pos);
    void hoverChanged();
    void syncPopover();
    void popoverDismissed();
    void paintStatic(QPainter& painter) const;

    QList<double> m_values;
    QStringList m_labels;
    AxisAppLists m_axisApps;
    RadarHover m_hover;
    std::vector<bool> m_inside;
    AxisAppListPopover* m_popover = nullptr; // a child window, owned by this widget
    LayerCache m_cache;
    // The geometry last made, and what it was made for.
    mutable std::optional<RadarGeometry> m_geometry;
    mutable QSize m_geometrySize;
    mutable qsizetype m_geometryAxes = 0;
    mutable QStringList m_geometryLabels;
};

} // namespace velmora
