#include "effects/NonTentacleRiftLayer.h"

#include "effects/RiftDrawing.h"
#include "platform/Clock.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

namespace velmora {

NonTentacleRiftLayer::NonTentacleRiftLayer(Clock& clock, QWidget* parent) : QWidget(parent), m_clock(clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

QRect NonTentacleRiftLayer::reach(const Rift& rift)
{
    // Pixel sparks reach 3.6 radii sideways; tendrils stay within about 2.2 radii.
    const double extent = 3.7 * rift.radius + 4;
    return QRectF(rift.center.x() - extent, rift.center.y() - extent, 2 * extent, 2 * extent).toAlignedRect();
}

void NonTentacleRiftLayer::setRifts(const QList<Rift>& rifts)
{
    QRegion dirty;
    for (const Rift& rift : m_rifts)
        dirty += reach(rift);
    m_rifts = rifts;
    for (const Rift& rift : m_rifts)
        dirty += reach(rift);
    update(dirty);
    syncTimer();
}

void NonTentacleRiftLayer::tick()
{
    QRegion dirty;
    for (const Rift& rift : m_rifts)
        dirty += reach(rift);
    update(dirty);
}

void NonTentacleRiftLayer::render(QPainter& painter) const
{
    const double now = m_clock.now();
    for (const Rift& rift : m_rifts)
        RiftDrawing::drawRift(painter, rift, now - rift.born);
}

void NonTentacleRiftLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render(painter);
}

void NonTentacleRiftLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncTimer();
}

void NonTentacleRiftLayer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    syncTimer();
}

void NonTentacleRiftLayer::syncTimer()
{
    if (isVisible() && !m_rifts.isEmpty()) {
        if (!m_ticker.isActive())
            m_ticker.start(frameIntervalMs, this, [this] { tick(); });
    } else {
        m_ticker.stop();
    }
}

} // namespace velmora
