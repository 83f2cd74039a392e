#include "dashboard/AxisAppListPopover.h"

#include "ui_kit/Glow.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kPadding = 14;
constexpr double kSpacing = 10;
constexpr double kRowSpacing = 6;
constexpr double kRadius = 10;
constexpr int kGap = 6;

QFont headerFont()
{
    return V3Font::tracked(V3Font::cjk(12, QFont::DemiBold), 1.2);
}
QFont nameFont()
{
    return V3Font::cjk(11);
}
QFont timeFont()
{
    QFont f = V3Font::display(false, 11);
    f.setWeight(QFont::DemiBold);
    return f;
}
QFont emptyFont()
{
    return V3Font::display(true, 11);
}
QFont totalCaptionFont()
{
    return V3Font::tracked(V3Font::cjk(10), 2);
}
QFont totalFont()
{
    QFont f = V3Font::display(true, 11);
    f.setWeight(QFont::DemiBold);
    return f;
}

double rowHeight()
{
    return std::max(QFontMetricsF(nameFont()).height(), QFontMetricsF(timeFont()).height());
}

double headerHeight()
{
    return std::max(5.0, QFontMetricsF(headerFont()).height());
}

double totalRowHeight()
{
    return std::max(QFontMetricsF(totalCaptionFont()).height(), QFontMetricsF(totalFont()).height());
}

QPainterPath shape(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kRadius, kRadius);
    return path;
}

void divider(QPainter& p, double left, double right, double y, double opacity)
{
    p.fillRect(QRectF(left, y, right - left, 1), V3Palette::withOpacity(V3Palette::purpleLine(), opacity));
}

} // namespace

AxisAppListPopover::AxisAppListPopover(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(kWidth);
    setFixedHeight(contentHeight());
}

double AxisAppListPopover::heightFor(const QList<AxisApp>& apps)
{
    double h = kPadding + headerHeight() + kSpacing + 1 + kSpacing;
    if (apps.isEmpty()) {
        h += 4 + QFontMetricsF(emptyFont()).height() + 4;
    } else {
        h += double(apps.size()) * rowHeight() + double(apps.size() - 1) * kRowSpacing;
        h += kSpacing + 1 + kSpacing + totalRowHeight();
    }
    return h + kPadding;
}

int AxisAppListPopover::contentHeight() const
{
    return int(std::ceil(heightFor(m_apps)));
}

void AxisAppListPopover::setContent(const QString& label, const QList<AxisApp>& apps)
{
    m_label = label;
    m_apps = apps;
    setFixedHeight(contentHeight());
    updateShape();
    update();
}

void AxisAppListPopover::updateShape()
{
    // Without a compositor a translucent window is drawn black: cut the corners instead.
    setMask(QRegion(shape(QRectF(0, 0, width(), height())).toFillPolygon().toPolygon()));
}

QPoint AxisAppListPopover::placement(const QRect& label, PopoverArrowEdge edge, QSize size, const QRect& screen)
{
    const int midX = label.left() + label.width() / 2;
    const int midY = label.top() + label.height() / 2;
    QPoint pos;
    switch (edge) {
    case PopoverArrowEdge::bottom:
        pos = {midX - size.width() / 2, label.top() + label.height() + kGap};
        break;
    case PopoverArrowEdge::top:
        pos = {midX - size.width() / 2, label.top() - kGap - size.height()};
        break;
    case PopoverArrowEdge::leading:
        pos = {label.left() - kGap - size.width(), midY - size.height() / 2};
        break;
    case PopoverArrowEdge::trailing:
        pos = {label.left() + label.width() + kGap, midY - size.height() / 2};
        break;
    }
    if (screen.isValid()) {
        pos.setX(std::clamp(pos.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
        pos.setY(std::clamp(pos.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    }
    return pos;
}

void AxisAppListPopover::showBeside(const QRect& labelRect, PopoverArrowEdge edge)
{
    QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
    const QRect area = s ? s->availableGeometry() : QRect();
    move(placement(labelRect, edge, size(), area));
    if (!isVisible())
        show();
}

void AxisAppListPopover::dismiss(Closer closer)
{
    if (!isVisible())
        return;
    m_closingByOwner = closer == Closer::owner;
    hide();
    m_closingByOwner = false;
}

void AxisAppListPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_closingByOwner)
        Q_EMIT dismissed();
}

void AxisAppListPopover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss(Closer::other);
        return;
    }
    QWidget::keyPressEvent(event);
}

void AxisAppListPopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintContent(p, QRectF(rect()), m_label, m_apps);
}

void AxisAppListPopover::paintContent(QPainter& p, const QRectF& rect, const QString& label, const QList<AxisApp>& apps)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath bg = shape(rect);
    p.fillPath(bg, V3Palette::bg1());
    p.fillPath(bg, V3Palette::topToBottom(rect, V3Palette::cardGradient()));
    p.strokePath(shape(rect.adjusted(0.5, 0.5, -0.5, -0.5)), QPen(V3Palette::purpleLine(), 1));

    const double left = rect.left() + kPadding;
    const double right = rect.right() - kPadding;
    double y = rect.top() + kPadding;

    // Header: a glowing dot and the label without its spaces.
    const double hh = headerHeight();
    const QPointF dot(left + 2.5, y + hh / 2);
    paintWithGlow(p, QRectF(dot.x() - 12, dot.y() - 12, 24, 24), V3Palette::purple(), 3, [&](QPainter& gp) {
        gp.setPen(Qt::NoPen);
        gp.setBrush(V3Palette::purpleLight());
        gp.drawEllipse(dot, 2.5, 2.5);
    });
    p.setFont(headerFont());
    p.setPen(V3Palette::ink());
    p.drawText(QRectF(left + 5 + 6, y, right - left - 11, hh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               AxisPopoverText::compactLabel(label));
    y += hh + kSpacing;
    divider(p, left, right, y, 0.6);
    y += 1 + kSpacing;

    if (apps.isEmpty()) {
        const double h = QFontMetricsF(emptyFont()).height();
        p.setFont(emptyFont());
        p.setPen(V3Palette::inkMuted());
        p.drawText(QRectF(left, y + 4, right - left, h), Qt::AlignCenter | Qt::TextSingleLine, AxisPopoverText::emptyText());
        p.restore();
        return;
    }

    const double rh = rowHeight();
    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF timeMetrics(timeFont());
    for (const AxisApp& app : apps) {
        const QString time = AxisPopoverText::durationText(AxisPopoverText::wholeSeconds(app.seconds));
        const double tw = timeMetrics.horizontalAdvance(time);
        const double nameWidth = std::max(0.0, right - left - tw - 8);
        p.setFont(nameFont());
        p.setPen(V3Palette::ink());
        p.drawText(QRectF(left, y, nameWidth, rh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   nameMetrics.elidedText(app.name, Qt::ElideMiddle, nameWidth));
        p.setFont(timeFont());
        p.setPen(V3Palette::purpleLight());
        p.drawText(QRectF(right - tw - 1, y, tw + 1, rh), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, time);
        y += rh + kRowSpacing;
    }
    y += kSpacing - kRowSpacing;
    divider(p, left, right, y, 0.4);
    y += 1 + kSpacing;
    const double th = totalRowHeight();
    p.setFont(totalCaptionFont());
    p.setPen(V3Palette::inkSoft());
    p.drawText(QRectF(left, y, right - left, th), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               AxisPopoverText::totalCaption());
    p.setFont(totalFont());
    p.setPen(V3Palette::purpleLight());
    p.drawText(QRectF(left, y, right - left, th), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               AxisPopoverText::durationText(AxisPopoverText::totalSeconds(apps)));
    p.restore();
}

} // namespace velmora
