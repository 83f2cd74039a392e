#include "ui_kit/V3Card.h"

#include "ui_kit/CornerMark.h"
#include "ui_kit/RegionPaint.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/V3Palette.h"
#include "ui_kit/V3ResourceIcon.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

V3CardStyle sanitized(V3CardStyle s)
{
    s.padding = std::clamp(finiteOr(s.padding, 0), 0.0, 1000.0);
    s.backgroundIconSize = std::clamp(finiteOr(s.backgroundIconSize, 0), 0.0, 4096.0);
    s.backgroundIconExtraLeading = std::clamp(finiteOr(s.backgroundIconExtraLeading, 0), -4096.0, 4096.0);
    s.backgroundIconExtraTop = std::clamp(finiteOr(s.backgroundIconExtraTop, 0), -4096.0, 4096.0);
    return s;
}

QPainterPath cardShape(const QRectF& rect)
{
    QPainterPath path;
    const double r = std::min({V3Card::kCornerRadius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

V3Card::V3Card(const V3CardStyle& style, QWidget* parent)
    : QWidget(parent), m_style(sanitized(style)), m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(12);
    m_layout->setAlignment(Qt::AlignTop);
    applyMargins();
}

void V3Card::setCardStyle(const V3CardStyle& style)
{
    const V3CardStyle s = sanitized(style);
    if (s == m_style)
        return;
    m_style = s;
    applyMargins();
    update();
}

void V3Card::addContent(QWidget* widget)
{
    m_layout->addWidget(widget);
}

void V3Card::applyMargins()
{
    const int side = static_cast<int>(std::lround(m_style.padding + 2));
    const int vertical = static_cast<int>(std::lround(m_style.padding));
    m_layout->setContentsMargins(side, vertical, side, vertical);
}

void V3Card::paintCard(QPainter& painter, const QRectF& rect, const V3CardStyle& style)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    const QPainterPath shape = cardShape(rect);
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.fillPath(shape, V3Palette::topToBottom(rect, V3Palette::cardGradient()));
    if (!style.backgroundIcon.isEmpty()) {
        const QRectF iconRect(rect.left() + style.backgroundIconExtraLeading - 30,
                              rect.top() + style.backgroundIconExtraTop - 30, style.backgroundIconSize,
                              style.backgroundIconSize);
        painter.setOpacity(0.15);
        V3ResourceIcon::paint(painter, style.backgroundIcon, iconRect, V3Palette::purpleLight(), false);
        painter.setOpacity(1);
    }
    // The border lies inside the edge: the shape inset by half the line width.
    QPen pen(V3Palette::withOpacity(QColor(168, 116, 255), 0.16), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(cardShape(rect.adjusted(0.5, 0.5, -0.5, -0.5)), pen);
    painter.restore();
    if (style.withCorners)
        V3CornerOverlay::paint(painter, rect);
    painter.restore();
}

void V3Card::paintOutside(QPainter& painter, const QRectF& rect, bool withCorners)
{
    if (!rect.isValid())
        return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double margin = 24;
    // Drawn afresh each time: the page that calls this keeps the result in its own layer, so a
    // second cached copy would only hold memory.
    const QSizeF logical(rect.width() + 2 * margin, rect.height() + 2 * margin);
    QPixmap layer = LayerCache::render(logical, dpr, QPainter::Antialiasing, [&](QPainter& p) {
        const QRectF local(margin, margin, rect.width(), rect.height());
        Shadow::paintShadowOnly(p, local, 10, QColor(0, 0, 0, 128), QPointF(0, 4),
                                [&](QPainter& sp) { sp.fillPath(cardShape(local), Qt::black); });
        if (withCorners)
            V3CornerOverlay::paint(p, local);
    });
    layer.setDevicePixelRatio(dpr);
    painter.drawPixmap(rect.topLeft() - QPointF(margin, margin), layer);
}

void V3Card::paintOutsideOfChildCards(QPainter& painter, const QWidget* container)
{
    for (const QObject* child : container->children()) {
        const auto* card = qobject_cast<const V3Card*>(child);
        if (card && card->isVisible())
            paintOutside(painter, QRectF(card->geometry()), card->cardStyle().withCorners);
    }
}

void V3Card::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const V3CardStyle& s = m_style;
    const QString key = s.backgroundIcon + u'|' + QString::number(s.backgroundIconSize, 'f', 2) + u'|' +
                        QString::number(s.backgroundIconExtraLeading, 'f', 2) + u'|' +
                        QString::number(s.backgroundIconExtraTop, 'f', 2) + (s.withCorners ? u'c' : u'n');
    const QPixmap& layer = m_cache.layer(size(), devicePixelRatioF(), key,
                                         [this](QPainter& lp) { paintCard(lp, QRectF(rect()), m_style); });
    paintByRects(p, event->region(), [&] { p.drawPixmap(0, 0, layer); });
}

} // namespace velmora
