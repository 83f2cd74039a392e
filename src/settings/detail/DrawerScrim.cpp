#include "settings/detail/DrawerScrim.h"

#include "ui_kit/Shadow.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmora {

namespace {
constexpr double kShadowRadius = 18;
constexpr double kShadowOffsetX = -8;
constexpr double kShadowOpacity = 0.55;
constexpr int kShadowReach = 64; // the part of the shadow that falls left of the drawer
} // namespace

DrawerScrim::DrawerScrim(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void DrawerScrim::setProgress(double progress, double drawerLeft)
{
    if (progress == m_progress && drawerLeft == m_drawerLeft)
        return;
    m_progress = progress;
    m_drawerLeft = drawerLeft;
    update();
}

void DrawerScrim::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(kOpacity * m_progress)));
    // The drawer's shadow, cached by height: only its position changes while it slides.
    const QSize strip(kShadowReach, height());
    const QPixmap& shadow = m_shadow.layer(strip, devicePixelRatioF(), QString(), [strip](QPainter& p) {
        const QRectF drawer(kShadowReach, -kShadowRadius * 3, 4 * kShadowReach, strip.height() + kShadowRadius * 6);
        Shadow::paintShadowOnly(p, QRectF(QPointF(0, 0), QSizeF(strip)), kShadowRadius,
                                QColor::fromRgbF(0, 0, 0, float(kShadowOpacity)), QPointF(kShadowOffsetX, 0),
                                [drawer](QPainter& q) { q.fillRect(drawer, Qt::black); });
    });
    painter.drawPixmap(QPointF(m_drawerLeft - kShadowReach, 0), shadow);
}

void DrawerScrim::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_pressed = event->button() == Qt::LeftButton;
}

void DrawerScrim::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        Q_EMIT tapped();
}

void DrawerScrim::wheelEvent(QWheelEvent* event)
{
    event->accept(); // the dimmed dashboard does not scroll
}

} // namespace velmora
