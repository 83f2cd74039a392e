#include "ui_kit/V3Backdrop.h"

#include "ui_kit/V3Palette.h"
#include "ui_kit/V3Starfield.h"

#include <QPainter>
#include <QRadialGradient>

namespace velmora {

namespace {

QRadialGradient glow(QPointF centre, double radius, QColor color)
{
    QRadialGradient g(centre, radius);
    QColor clear = color;
    clear.setAlpha(0);
    g.setColorAt(0, color);
    g.setColorAt(1, clear);
    return g;
}

} // namespace

V3Backdrop::V3Backdrop(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void V3Backdrop::paint(QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, V3Palette::topToBottom(area, V3Palette::evenStops({V3Palette::bgVoid(), QColor(6, 3, 18)})));
    QColor top(80, 30, 140);
    top.setAlphaF(0.3f);
    painter.fillRect(area, glow(QPointF(area.center().x(), area.top()), 600, top));
    QColor bottom(50, 20, 110);
    bottom.setAlphaF(0.2f);
    painter.fillRect(area, glow(area.bottomRight(), 700, bottom));
    V3Starfield::paint(painter, area);
    painter.restore();
}

void V3Backdrop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& layer = m_cache.layer(size(), devicePixelRatioF(), QString(),
                                         [this](QPainter& lp) { paint(lp, QRectF(rect())); });
    p.drawPixmap(0, 0, layer);
}

} // namespace velmora
