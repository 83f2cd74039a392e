#include "dashboard/V3RadarView.h"

#include "dashboard/AxisAppListPopover.h"
#include "ui_kit/DiamondSep.h"
#include "ui_kit/Glow.h"
#include "ui_kit/TextInk.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace velmora {

namespace {

constexpr double kLabelPadX = 6;
constexpr double kLabelPadY = 4;

QPainterPath polygonPath(const RadarGeometry& g, const QList<double>& values)
{
    QPainterPath path;
    for (int i = 0; i < values.size(); ++i) {
        const QPointF v = g.vertex(i, values[i]);
        if (i == 0)
            path.moveTo(v);
        else
            path.lineTo(v);
    }
    path.closeSubpath();
    return path;
}

} // namespace

V3RadarView::V3RadarView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QFont V3RadarView::labelFont()
{
    return V3Font::tracked(V3Font::display(true, 10), 0.8);
}

bool V3RadarView::isValid(const QList<double>& values, const QStringList& labels, const AxisAppLists& axisApps)
{
    return values.size() >= 3 && labels.size() == values.size() && (!axisApps || axisApps->size() == values.size());
}

bool V3RadarView::valid() const
{
    return isValid(m_values, m_labels, m_axisApps);
}

void V3RadarView::setData(const QList<double>& values, const QStringList& labels, const AxisAppLists& axisApps)
{
    const bool shapeChanged = values != m_values || labels != m_labels;
    m_values = values;
    m_labels = labels;
    m_axisApps = axisApps;
    if (m_inside.size() != size_t(values.size())) {
        m_inside.assign(size_t(std::max<qsizetype>(values.size(), 0)), false);
        m_hover.clear();
    }
    if (!valid())
        m_hover.clear();
    if (shapeChanged) {
        m_cache.invalidate();
        update();
    }
    syncPopover();
}

QList<QSizeF> V3RadarView::labelSizes() const
{
    QList<QSizeF> sizes;
    const QFontMetricsF fm(labelFont());
    for (const QString& label : m_labels)
        sizes << QSizeF(fm.horizontalAdvance(label), fm.height());
    return sizes;
}

RadarGeometry V3RadarView::radarGeometry() const
{
    // The labels' places are searched for: once per size and set of labels, not at every paint
    // or move of the pointer.
    const QStringList labels = valid() ? m_labels : QStringList();
    if (!m_geometry || m_geometrySize != size() || m_geometryAxes != m_values.size() || m_geometryLabels != labels) {
        m_geometry = RadarGeometry(QSizeF(size()), int(m_values.size()), labels.isEmpty() ? QList<QSizeF>() : labelSizes(),
                                   QSizeF(kLabelPadX, kLabelPadY));
        m_geometrySize = size();
        m_geometryAxes = m_values.size();
        m_geometryLabels = labels;
    }
    return *m_geometry;
}

QList<QRectF> V3RadarView::labelRects() const
{
    QList<QRectF> rects;
    if (!valid())
        return rects;
    const RadarGeometry g = radarGeometry();
    const QList<QSizeF> sizes = labelSizes();
    for (int i = 0; i < sizes.size(); ++i) {
        const QPointF c = g.labelCentre(i);
        const QSizeF room(sizes[i].width() + 2 * kLabelPadX, sizes[i].height() + 2 * kLabelPadY);
        rects.append(QRectF(c.x() - room.width() / 2, c.y() - room.height() / 2, room.width(), room.height()));
    }
    return rects;
}

QList<TextBox> V3RadarView::textBoxes() const
{
    QList<TextBox> boxes;
    const QList<QRectF> rects = labelRects();
    for (int i = 0; i < rects.size(); ++i)
        boxes << TextBox{m_labels[i], TextInk::inRect(labelFont(), rects[i], Qt::AlignCenter | Qt::TextSingleLine, m_labels[i])};
    return boxes;
}

QPainterPath V3RadarView::artShape() const
{
    QPainterPath disc;
    if (!valid())
        return disc;
    const RadarGeometry g = radarGeometry();
    disc.addEllipse(g.centre(), g.artRadius(), g.artRadius());
    return disc;
}

void V3RadarView::paintStatic(QPainter& p) const
{
    const RadarGeometry g = radarGeometry();
    const QPointF c = g.centre();
    const double k = g.scale();
    const double R = g.outerRadius();

    // Rings, drawn as inner borders.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(V3Palette::withOpacity(V3Palette::purple(), 0.22), 0.6));
    for (const double r : {22.0, 44.0, 66.0, 88.0}) {
        const double inner = std::max(r * k - 0.3, 0.0);
        p.drawEllipse(c, inner, inner);
    }

    QPainterPath spokes;
    for (int i = 0; i < g.axisCount(); ++i) {
        spokes.moveTo(c);
        spokes.lineTo(g.point(i, R));
    }
    p.strokePath(spokes, QPen(V3Palette::withOpacity(V3Palette::purple(), 0.3), 0.5, Qt::SolidLine, Qt::FlatCap,
                              Qt::MiterJoin));

    const QPainterPath poly = polygonPath(g, m_values);
    QRadialGradient fill(c, std::max(R, 0.001));
    fill.setColorAt(0, V3Palette::withOpacity(V3Palette::purpleLight(), 0.6));
    fill.setColorAt(1, V3Palette::withOpacity(V3Palette::purple(), 0.18));
    p.fillPath(poly, fill);

    const QRectF area(QPointF(0, 0), QSizeF(size()));
    const QColor glow = V3Palette::withOpacity(V3Palette::purple(), 0.8);
    paintWithGlow(p, area, glow, 8, [&](QPainter& gp) {
        gp.strokePath(poly, QPen(V3Palette::purpleLight(), 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    });

    QPainterPath marks;
    for (int i = 0; i < m_values.size(); ++i)
        marks.addEllipse(g.vertex(i, m_values[i]), 3, 3);
    marks.addPath(DiamondSep::diamondPath(c, 6));
    marks.setFillRule(Qt::WindingFill);
    paintWithGlow(p, area, V3Palette::purple(), 4,
                  [&](QPainter& gp) { gp.fillPath(marks, V3Palette::purpleLight()); });
}

void V3RadarView::paintEvent(QPaintEvent*)
{
    if (!valid() || width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    QString key;
    for (const double v : m_values)
        key += QString::number(v, 'g', 17) + u',';
    p.drawPixmap(0, 0, m_cache.layer(size(), devicePixelRatioF(), key, [this](QPainter& lp) { paintStatic(lp); }));

    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(labelFont());
    const QList<QRectF> rects = labelRects();
    for (int i = 0; i < rects.size(); ++i) {
        p.setPen(m_hover.hovered() == i ? V3Palette::purpleLight() : QColor(184, 156, 214));
        p.drawText(rects[i], Qt::AlignCenter | Qt::TextSingleLine, m_labels[i]);
    }
}

void V3RadarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncPopover();
}

void V3RadarView::mouseMoveEvent(QMouseEvent* event)
{
    pointerAt(event->position());
    QWidget::mouseMoveEvent(event);
}

void V3RadarView::leaveEvent(QEvent* event)
{
    pointerAt(std::nullopt);
    QWidget::leaveEvent(event);
}

void V3RadarView::hideEvent(QHideEvent* event)
{
    std::fill(m_inside.begin(), m_inside.end(), false);
    if (m_hover.hovered()) {
        m_hover.clear();
        update();
    }
    syncPopover();
    QWidget::hideEvent(event);
}

void V3RadarView::pointerAt(std::optional<QPointF> pos)
{
    const QList<QRectF> rects = labelRects();
    bool changed = false;
    std::vector<int> entered;
    // Leaves first, then enters: a pointer that crossed from one label onto the next ends there.
    for (int i = 0; i < int(m_inside.size()); ++i) {
        const bool inside = pos && i < rects.size() && rects[i].contains(*pos);
        if (m_inside[size_t(i)] && !inside)
            changed |= m_hover.leave(i);
        else if (!m_inside[size_t(i)] && inside)
            entered.push_back(i);
        m_inside[size_t(i)] = inside;
    }
    for (const int i : entered)
        changed |= m_hover.enter(i);
    if (changed)
        hoverChanged();
}

void V3RadarView::hoverChanged()
{
    update();
    syncPopover();
}

void V3RadarView::syncPopover()
{
    const std::optional<int> axis = m_hover.hovered();
    const bool show = axis && valid() && m_axisApps && isVisible();
    if (!show) {
        if (m_popover)
            m_popover->dismiss(AxisAppListPopover::Closer::owner);
        return;
    }
    if (!m_popover) {
        m_popover = new AxisAppListPopover(this);
        connect(m_popover, &AxisAppListPopover::dismissed, this, &V3RadarView::popoverDismissed);
    }
    m_popover->setContent(m_labels[*axis], (*m_axisApps)[*axis]);
    const QRectF label = labelRects()[*axis];
    const QRect global(mapToGlobal(label.topLeft().toPoint()), label.size().toSize());
    m_popover->showBeside(global, radarGeometry().arrowEdge(*axis));
}

void V3RadarView::popoverDismissed()
{
    // Closed by something else (the window manager, the desktop): the axis is no longer hovered.
    if (m_hover.hovered()) {
        m_hover.clear();
        update();
    }
}

} // namespace velmora
