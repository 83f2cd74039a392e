#include "dashboard/V3CurveView.h"

#include "ui_kit/SanType.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

using namespace SanCurveModel;

namespace {

constexpr double kLabelRowY = 184;
constexpr double kPillRowY = 198;
constexpr double kValueLabelX = 10;

QPen dashedPen(const QColor& color, double width, Qt::PenCapStyle cap, QList<qreal> dashInPoints)
{
    QPen pen(color, width);
    pen.setCapStyle(cap);
    // Qt counts dashes in pen widths.
    for (qreal& d : dashInPoints)
        d /= width;
    pen.setDashPattern(dashInPoints);
    return pen;
}

void drawCentredText(QPainter& p, QPointF centre, const QString& text, const QFont& font, const QColor& color)
{
    const QFontMetricsF fm(font);
    const QSizeF size(fm.horizontalAdvance(text), fm.height());
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter, text);
}

// A dot with a purple glow and a white centre.
void drawDot(QPainter& p, QPointF centre, double diameter, double glow, double inner)
{
    const double r = diameter / 2;
    Shadow::paintWithShadow(p, QRectF(centre, QSizeF()).adjusted(-r - 3 * glow, -r - 3 * glow, r + 3 * glow, r + 3 * glow),
                            glow, V3Palette::purple(), QPointF(), [&](QPainter& sp) {
                                sp.setRenderHint(QPainter::Antialiasing);
                                sp.setPen(Qt::NoPen);
                                sp.setBrush(V3Palette::purpleLight());
                                sp.drawEllipse(centre, r, r);
                            });
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, inner / 2, inner / 2);
}

void drawBox(QPainter& p, const QRectF& box, double radius, const QColor& fill, const QColor& border, double width)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    // An inner border: the stroke kept inside the shape.
    const double h = width / 2;
    p.setPen(QPen(border, width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(h, h, -h, -h), radius - h, radius - h);
}

} // namespace

V3CurveView::V3CurveView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void V3CurveView::setValues(std::vector<Sample> list, double nowValue, double nowHour, std::vector<Event> spans)
{
    list = normalised(std::move(list));
    const bool same = list == m_samples && nowValue == m_nowValue && nowHour == m_nowHour &&
                      spans.size() == m_events.size() &&
                      std::equal(spans.begin(), spans.end(), m_events.begin(), [](const Event& a, const Event& b) {
                          return a.hourStart == b.hourStart && a.hourEnd == b.hourEnd && a.label == b.label &&
                                 a.delta == b.delta;
                      });
    if (same)
        return;
    m_samples = std::move(list);
    m_nowValue = nowValue;
    m_nowHour = nowHour;
    m_events = std::move(spans);
    ++m_revision;
    update();
}

Mapping V3CurveView::mapping() const
{
    return Mapping::forView(QSizeF(size()));
}

QPointF V3CurveView::nowPoint() const
{
    return mapping().point(m_nowHour, m_nowValue);
}

void V3CurveView::hoverAt(QPointF position)
{
    const std::optional<double> hour = SanCurveModel::hoverHour(mapping(), position, m_nowHour);
    if (hour == m_hoverHour)
        return;
    m_hoverHour = hour;
    update();
}

void V3CurveView::clearHover()
{
    if (!m_hoverHour)
        return;
    m_hoverHour.reset();
    update();
}

void V3CurveView::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position());
    QWidget::mouseMoveEvent(event);
}

void V3CurveView::enterEvent(QEnterEvent* event)
{
    hoverAt(event->position());
    QWidget::enterEvent(event);
}

void V3CurveView::leaveEvent(QEvent* event)
{
    clearHover();
    QWidget::leaveEvent(event);
}

void V3CurveView::paintEvent(QPaintEvent*)
{
    const Mapping m = mapping();
    if (m.isEmpty())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_base.layer(size(), devicePixelRatioF(), QString::number(m_revision),
                                     [this](QPainter& lp) { paintBase(lp); }));
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hoverHour)
        paintTooltip(p, *m_hoverHour);
    else
        paintNowMarker(p);
}

void V3CurveView::paintBase(QPainter& p) const
{
    const Mapping m = mapping();
    const QRectF plot = m.plot();
    p.setRenderHint(QPainter::Antialiasing);

    // Grid and axis labels.
    const QFont valueFont = V3Font::display(true, 8);
    const QFont hourFont = V3Font::display(true, 9);
    for (int v : {0, 25, 50, 75, 100}) {
        const double y = m.point(0, v).y();
        p.setPen(dashedPen(V3Palette::withOpacity(V3Palette::purple(), 0.1), 0.5, Qt::FlatCap, {2, 4}));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        drawCentredText(p, QPointF(m.design(kValueLabelX, 0).x(), y), QString::number(v), valueFont, V3Palette::inkMuted());
    }
    for (int h = 0; h <= 24; h += 4)
        drawCentredText(p, QPointF(m.point(h, 0).x(), m.design(0, kLabelRowY).y()),
                        QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')), hourFont, V3Palette::inkMuted());

    const std::vector<QPointF> points = plotPoints(m_samples, m_nowHour, m);
    if (!points.empty()) {
        QPainterPath area(QPointF(plot.left(), plot.bottom()));
        for (const QPointF& pt : points)
            area.lineTo(pt);
        area.lineTo(points.back().x(), plot.bottom());
        area.closeSubpath();
        const QRectF view(rect());
        p.fillPath(area, V3Palette::topToBottom(view, {{0, V3Palette::withOpacity(V3Palette::purple(), 0.4)},
                                                       {1, V3Palette::withOpacity(V3Palette::purple(), 0)}}));

        QPainterPath line(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            line.lineTo(points[i]);
        // The glow is blurred only around the line, not over the whole view.
        const double reach = 3 * 6 + 2.5;
        const QRectF glowArea = line.boundingRect().adjusted(-reach, -reach, reach, reach).intersected(view);
        Shadow::paintWithShadow(p, glowArea, 6, V3Palette::withOpacity(V3Palette::purple(), 0.7), QPointF(), [&](QPainter& lp) {
            lp.setRenderHint(QPainter::Antialiasing);
            QPen pen(QBrush(V3Palette::leadingToTrailing(
                         view, V3Palette::evenStops({V3Palette::teal(), V3Palette::purpleLight(), V3Palette::purple()}))),
                     2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            lp.setPen(pen);
            lp.setBrush(Qt::NoBrush);
            lp.drawPath(line);
        });
    }

    // Event spans: dashed drops from the curve to the plot's bottom and a pill between them.
    const QFont labelFont = V3Font::tracked(V3Font::cjk(9, QFont::DemiBold), 0.6);
    const QFont deltaFont = SanType::mono(9, QFont::DemiBold);
    for (const Event& e : m_events) {
        const QColor c = e.delta >= 0 ? V3Palette::teal() : V3Palette::danger();
        p.setPen(dashedPen(V3Palette::withOpacity(c, 0.75), 1, Qt::RoundCap, {3, 3}));
        double xs[2];
        int i = 0;
        for (double hour : {e.hourStart, e.hourEnd}) {
            const QPointF top = m.point(hour, valueAtHour(m_samples, hour));
            p.drawLine(top, QPointF(top.x(), plot.bottom()));
            xs[i++] = top.x();
        }
        const QString delta = deltaText(e.delta);
        const QFontMetricsF lm(labelFont);
        const QFontMetricsF dm(deltaFont);
        const double w = lm.horizontalAdvance(e.label) + 4 + dm.horizontalAdvance(delta) + 8;
        const double h = std::max(lm.height(), dm.height()) + 2;
        const QPointF centre((xs[0] + xs[1]) / 2, m.design(0, kPillRowY).y());
        const QRectF pill(centre.x() - w / 2, centre.y() - h / 2, w, h);
        drawBox(p, pill, 3, V3Palette::withOpacity(V3Palette::bg0(), 0.85), V3Palette::withOpacity(c, 0.6), 0.6);
        p.setFont(labelFont);
        p.setPen(V3Palette::ink());
        p.drawText(QRectF(pill.left() + 4, pill.top(), lm.horizontalAdvance(e.label), h), Qt::AlignVCenter, e.label);
        p.setFont(deltaFont);
        p.setPen(c);
        p.drawText(QRectF(pill.right() - 4 - dm.horizontalAdvance(delta), pill.top(), dm.horizontalAdvance(delta), h),
                   Qt::AlignVCenter, delta);
    }
}

void V3CurveView::paintNowMarker(QPainter& p) const
{
    const QRectF plot = mapping().plot();
    const QPointF n = nowPoint();
    p.setPen(dashedPen(V3Palette::withOpacity(V3Palette::purpleLight(), 0.5), 0.8, Qt::FlatCap, {2, 2}));
    p.drawLine(QPointF(n.x(), n.y() - 12), QPointF(n.x(), n.y() - 26));
    const QPointF label(std::max(plot.left() + 56, std::min(n.x(), plot.right() - 56)), n.y() - 36);
    const QRectF box(label.x() - 32, label.y() - 10, 64, 20);
    drawBox(p, box, 3, V3Palette::withOpacity(V3Palette::purple(), 0.2), V3Palette::withOpacity(V3Palette::purpleLight(), 0.7),
            0.8);
    drawCentredText(p, label, nowLabel(m_nowValue), V3Font::tracked(V3Font::engraved(9, QFont::DemiBold), 0.8),
                    V3Palette::purpleLight());
    drawDot(p, n, 10, 8, 4);
}

void V3CurveView::paintTooltip(QPainter& p, double hour) const
{
    const Mapping m = mapping();
    const QRectF plot = m.plot();
    const double value = valueAtHour(m_samples, hour);
    const QPointF h = m.point(hour, value);
    p.setPen(dashedPen(V3Palette::withOpacity(V3Palette::purpleLight(), 0.45), 0.8, Qt::FlatCap, {3, 3}));
    p.drawLine(QPointF(h.x(), plot.top()), QPointF(h.x(), plot.bottom()));
    drawDot(p, h, 8, 6, 3);
    const QPointF centre(std::max(plot.left() + 56, std::min(h.x(), plot.right() - 56)), std::max(plot.top() + 14, h.y() - 24));
    const QRectF box(centre.x() - 55, centre.y() - 11, 110, 22);
    drawBox(p, box, 4, V3Palette::cardBottom(), V3Palette::withOpacity(V3Palette::purpleLight(), 0.7), 0.8);
    drawCentredText(p, centre, tooltipText(hour, value), V3Font::tracked(V3Font::engraved(10, QFont::DemiBold), 0.6),
                    V3Palette::purpleLight());
}

} // namespace velmora
