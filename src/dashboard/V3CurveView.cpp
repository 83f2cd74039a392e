#include "dashboard/V3CurveView.h"

#include "ui_kit/SanType.h"
#include "ui_kit/RegionPaint.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/TextInk.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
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

constexpr double kPillGap = 4;
constexpr double kNowLabelWidth = 64;
constexpr double kNowLabelHeight = 20;

// A run of `text` centred on a point at its natural size.
TextRun centredRun(QPointF centre, const QString& text, const QFont& font)
{
    const QFontMetricsF fm(font);
    const QSizeF size(fm.horizontalAdvance(text), fm.height());
    return {text, font, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter};
}

void drawRun(QPainter& p, const TextRun& run, const QColor& color)
{
    p.setFont(run.font);
    p.setPen(color);
    p.drawText(run.box, run.flags, run.text);
}

QFont valueFont()
{
    return V3Font::display(true, 8);
}

QFont hourFont()
{
    return V3Font::display(true, 9);
}

QFont pillLabelFont()
{
    return V3Font::tracked(V3Font::cjk(9, QFont::DemiBold), 0.6);
}

QFont pillDeltaFont()
{
    return SanType::mono(9, QFont::DemiBold);
}

// Pills in left-to-right order moved apart so that none overlaps the next: each within
// [left, its own right limit] and no further from where it wants to be than its own width.
// False when they cannot be.
bool spread(std::vector<V3CurveView::Pill>& pills, const std::vector<double>& wanted,
            const std::vector<double>& rightLimits, double left)
{
    const std::size_t n = pills.size();
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = pills[i].box.width();
        x[i] = std::clamp(wanted[i] - w / 2, left, std::max(left, rightLimits[i] - w));
        if (i > 0)
            x[i] = std::max(x[i], x[i - 1] + pills[i - 1].box.width() + kPillGap);
    }
    for (std::size_t i = n; i-- > 0;) {
        const double limit = i + 1 < n ? std::min(rightLimits[i], x[i + 1] - kPillGap) : rightLimits[i];
        x[i] = std::min(x[i], limit - pills[i].box.width());
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double w = pills[i].box.width();
        if (x[i] < left - 0.01 || std::abs(x[i] + w / 2 - wanted[i]) > w + 0.01)
            return false;
        if (i > 0 && x[i] < x[i - 1] + pills[i - 1].box.width() + kPillGap - 0.01)
            return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF shift(x[i] - pills[i].box.left(), 0);
        pills[i].box.translate(shift);
        pills[i].label.box.translate(shift);
        pills[i].delta.box.translate(shift);
    }
    return true;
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
    // The day's readings as they were, NOW moved on by a refresh: a few seconds of a day move it
    // by a small part of a pixel. The curve's layer and the marker are drawn again only once
    // NOW has moved a quarter of a device pixel (or its label reads otherwise).
    const bool sameDay = list == m_samples && spans.size() == m_events.size() &&
                         std::equal(spans.begin(), spans.end(), m_events.begin(), [](const Event& a, const Event& b) {
                             return a.hourStart == b.hourStart && a.hourEnd == b.hourEnd && a.label == b.label &&
                                    a.delta == b.delta;
                         });
    if (sameDay && nowValue == m_nowValue && nowHour == m_nowHour)
        return;
    const Mapping m = mapping();
    if (sameDay && !m.isEmpty() && m_revision > 0 && nowLabel(nowValue) == nowLabel(m_nowValue)) {
        const QPointF moved = m.point(nowHour, nowValue) - m.point(m_nowHour, m_nowValue);
        const double step = kNowStep / devicePixelRatioF();
        if (std::abs(moved.x()) < step && std::abs(moved.y()) < step)
            return;
    }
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

void V3CurveView::paintEvent(QPaintEvent* event)
{
    const Mapping m = mapping();
    if (m.isEmpty())
        return;
    QPainter p(this);
    const QPixmap& base = m_base.layer(size(), devicePixelRatioF(), QString::number(m_revision),
                                       [this](QPainter& lp) { paintBase(lp); });
    paintByRects(p, event->region(), [&] { p.drawPixmap(0, 0, base); });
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
    for (int v : {0, 25, 50, 75, 100}) {
        const double y = m.point(0, v).y();
        p.setPen(dashedPen(V3Palette::withOpacity(V3Palette::purple(), 0.1), 0.5, Qt::FlatCap, {2, 4}));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    for (const TextRun& run : axisRuns())
        drawRun(p, run, V3Palette::inkMuted());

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
    for (const Pill& pill : pills()) {
        p.setPen(dashedPen(V3Palette::withOpacity(pill.color, 0.75), 1, Qt::RoundCap, {3, 3}));
        const double ends[2][2] = {{pill.lineStart, pill.hourStart}, {pill.lineEnd, pill.hourEnd}};
        for (const auto& [x, hour] : ends)
            p.drawLine(QPointF(x, m.point(hour, valueAtHour(m_samples, hour)).y()), QPointF(x, plot.bottom()));
        drawBox(p, pill.box, 3, V3Palette::withOpacity(V3Palette::bg0(), 0.85), V3Palette::withOpacity(pill.color, 0.6),
                0.6);
        drawRun(p, pill.label, V3Palette::ink());
        drawRun(p, pill.delta, pill.color);
    }
}

QList<TextRun> V3CurveView::axisRuns() const
{
    const Mapping m = mapping();
    QList<TextRun> runs;
    if (m.isEmpty())
        return runs;
    for (int v : {0, 25, 50, 75, 100})
        runs << centredRun(QPointF(m.design(kValueLabelX, 0).x(), m.point(0, v).y()), QString::number(v), valueFont());
    for (int h = 0; h <= 24; h += 4)
        runs << centredRun(QPointF(m.point(h, 0).x(), m.design(0, kLabelRowY).y()),
                           QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')), hourFont());
    return runs;
}

std::vector<V3CurveView::Pill> V3CurveView::pills() const
{
    const Mapping m = mapping();
    std::vector<Pill> all;
    if (m.isEmpty())
        return all;
    const QRectF plot = m.plot();
    const QFontMetricsF lm(pillLabelFont());
    const QFontMetricsF dm(pillDeltaFont());
    const double height = std::max(lm.height(), dm.height()) + 2;
    // The pill row sits on its design line unless that would put it on the hour labels.
    const double hourBottom = m.design(0, kLabelRowY).y() + QFontMetricsF(hourFont()).height() / 2;
    const double rowY = std::min(std::max(m.design(0, kPillRowY).y(), hourBottom + 1 + height / 2),
                                 std::max(height / 2, double(this->height()) - height / 2));
    std::vector<double> wanted;
    std::vector<double> rightLimits;
    const double nowX = m.point(m_nowHour, 0).x();
    for (const Event& e : m_events) {
        Pill pill;
        pill.color = e.delta >= 0 ? V3Palette::teal() : V3Palette::danger();
        // A span of the current hour ends at NOW: nothing is drawn in the hours still to come.
        pill.hourStart = e.hourStart;
        pill.hourEnd = std::max(e.hourStart, std::min(e.hourEnd, m_nowHour));
        pill.lineStart = m.point(pill.hourStart, 0).x();
        pill.lineEnd = m.point(pill.hourEnd, 0).x();
        const QString delta = deltaText(e.delta);
        const double labelWidth = lm.horizontalAdvance(e.label);
        const double deltaWidth = dm.horizontalAdvance(delta);
        const double width = labelWidth + 4 + deltaWidth + 8;
        const double centre = (pill.lineStart + pill.lineEnd) / 2;
        pill.box = QRectF(centre - width / 2, rowY - height / 2, width, height);
        pill.label = {e.label, pillLabelFont(), QRectF(pill.box.left() + 4, pill.box.top(), labelWidth, height),
                      Qt::AlignLeft | Qt::AlignVCenter};
        pill.delta = {delta, pillDeltaFont(), QRectF(pill.box.right() - 4 - deltaWidth, pill.box.top(), deltaWidth, height),
                      Qt::AlignLeft | Qt::AlignVCenter};
        all.push_back(pill);
        wanted.push_back(centre);
        // The pill of a span that reaches NOW is centred no later than NOW.
        rightLimits.push_back(e.hourEnd > m_nowHour ? std::max(nowX, centre) + width / 2 : plot.right());
    }
    // Left to right; when the pills cannot all stand apart, the one of the smallest change goes.
    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
    std::vector<std::size_t> kept = order;
    while (!kept.empty()) {
        std::vector<Pill> placed;
        std::vector<double> want;
        std::vector<double> limits;
        for (std::size_t i : kept) {
            placed.push_back(all[i]);
            want.push_back(wanted[i]);
            limits.push_back(std::min(rightLimits[i], plot.right()));
        }
        if (spread(placed, want, limits, plot.left()))
            return placed;
        const auto lesser = std::min_element(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
            return std::abs(m_events[a].delta) < std::abs(m_events[b].delta);
        });
        kept.erase(lesser);
    }
    return {};
}

QRectF V3CurveView::nowLabelBox() const
{
    const QRectF plot = mapping().plot();
    const QPointF n = nowPoint();
    const double x = std::max(plot.left() + 56, std::min(n.x(), plot.right() - 56));
    // Above the dot; below it when the view has no room above.
    double y = n.y() - 36;
    if (y - kNowLabelHeight / 2 < 0)
        y = n.y() + 36;
    return {x - kNowLabelWidth / 2, y - kNowLabelHeight / 2, kNowLabelWidth, kNowLabelHeight};
}

TextRun V3CurveView::nowRun() const
{
    return centredRun(nowLabelBox().center(), nowLabel(m_nowValue), V3Font::tracked(V3Font::engraved(9, QFont::DemiBold), 0.8));
}

TextRun V3CurveView::tooltipRun(double hour) const
{
    const Mapping m = mapping();
    const QRectF plot = m.plot();
    const double value = valueAtHour(m_samples, hour);
    const QPointF h = m.point(hour, value);
    const QPointF centre(std::max(plot.left() + 56, std::min(h.x(), plot.right() - 56)), std::max(plot.top() + 14, h.y() - 24));
    return centredRun(centre, tooltipText(hour, value), V3Font::tracked(V3Font::engraved(10, QFont::DemiBold), 0.6));
}

QList<TextBox> V3CurveView::textBoxes() const
{
    QList<TextBox> boxes;
    if (mapping().isEmpty())
        return boxes;
    for (const TextRun& run : axisRuns())
        boxes << TextInk::box(run);
    for (const Pill& pill : pills())
        boxes << TextInk::box(pill.label) << TextInk::box(pill.delta);
    boxes << TextInk::box(m_hoverHour ? tooltipRun(*m_hoverHour) : nowRun());
    return boxes;
}

void V3CurveView::paintNowMarker(QPainter& p) const
{
    const QPointF n = nowPoint();
    const QRectF box = nowLabelBox();
    // The tick runs from the dot towards the label, above or below.
    const double towards = box.center().y() < n.y() ? -1 : 1;
    p.setPen(dashedPen(V3Palette::withOpacity(V3Palette::purpleLight(), 0.5), 0.8, Qt::FlatCap, {2, 2}));
    p.drawLine(QPointF(n.x(), n.y() + 12 * towards), QPointF(n.x(), n.y() + 26 * towards));
    drawBox(p, box, 3, V3Palette::withOpacity(V3Palette::purple(), 0.2), V3Palette::withOpacity(V3Palette::purpleLight(), 0.7),
            0.8);
    drawRun(p, nowRun(), V3Palette::purpleLight());
    drawDot(p, n, 10, 8, 4);
}

void V3CurveView::paintTooltip(QPainter& p, double hour) const
{
    const Mapping m = mapping();
    const QRectF plot = m.plot();
    const QPointF h = m.point(hour, valueAtHour(m_samples, hour));
    p.setPen(dashedPen(V3Palette::withOpacity(V3Palette::purpleLight(), 0.45), 0.8, Qt::FlatCap, {3, 3}));
    p.drawLine(QPointF(h.x(), plot.top()), QPointF(h.x(), plot.bottom()));
    drawDot(p, h, 8, 6, 3);
    const TextRun run = tooltipRun(hour);
    const QPointF centre = run.box.center();
    const QRectF box(centre.x() - 55, centre.y() - 11, 110, 22);
    drawBox(p, box, 4, V3Palette::cardBottom(), V3Palette::withOpacity(V3Palette::purpleLight(), 0.7), 0.8);
    drawRun(p, run, V3Palette::purpleLight());
}

} // namespace velmora
