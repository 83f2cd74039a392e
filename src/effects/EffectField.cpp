#include "effects/EffectField.h"

#include "platform/MonotonicClock.h"

#include <QPainter>

namespace velmora {

EffectField::EffectField(MonotonicClock& clock, int frameIntervalMs, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_startedAt(clock.seconds())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    m_timer.setInterval(frameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void EffectField::setResetToken(const QUuid& token)
{
    if (token == m_resetToken)
        return;
    m_resetToken = token;
    resetStartDate();
    resetTokenChanged();
}

void EffectField::resetStartDate()
{
    m_startedAt = m_clock.seconds();
    update();
}

void EffectField::setRetreat(const RetreatTiming& retreat)
{
    if (retreat == m_retreat)
        return;
    m_retreat = retreat;
    update();
}

void EffectField::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    syncTimer();
}

void EffectField::renderFrame(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, m_clock.seconds());
}

void EffectField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    renderFrame(painter);
}

void EffectField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncTimer();
}

void EffectField::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    syncTimer();
}

void EffectField::syncTimer()
{
    if (isVisible() && !m_paused)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace velmora
