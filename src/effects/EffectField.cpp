#include "effects/EffectField.h"

#include "platform/MonotonicClock.h"

#include <QPainter>

#include <algorithm>

namespace velmora {

EffectField::EffectField(MonotonicClock& clock, int frameIntervalMs, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_frameIntervalMs(std::max(frameIntervalMs, 1)), m_startedAt(clock.seconds())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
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
    invalidateFrame();
}

void EffectField::setRetreat(const RetreatTiming& retreat)
{
    if (retreat == m_retreat)
        return;
    m_retreat = retreat;
}

void EffectField::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    syncTimer();
}

void EffectField::setFrameIntervalMs(int ms)
{
    ms = std::max(ms, 1);
    if (ms == m_frameIntervalMs)
        return;
    m_frameIntervalMs = ms;
    if (m_ticker.isActive())
        m_ticker.start(m_frameIntervalMs, this, [this] { step(); });
}

void EffectField::invalidateFrame()
{
    m_prepared = false;
    update();
}

bool EffectField::step()
{
    const FrameReach reach = prepareFrame(m_clock.seconds());
    m_prepared = true;
    if (!reach.changed)
        return false;
    if (m_repaintsWhole) {
        update();
        return true;
    }
    const QRegion dirty = m_shownArea.united(reach.covered);
    m_shownArea = reach.covered;
    if (dirty.isEmpty())
        return false;
    update(dirty);
    return true;
}

void EffectField::renderFrame(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    prepareFrame(m_clock.seconds());
    m_prepared = true;
    paintPreparedFrame(painter);
}

void EffectField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCurrentFrame(painter);
}

void EffectField::paintCurrentFrame(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_prepared) {
        // A repaint of the whole field (a first showing, new elements): the frame is built now.
        // What the old frame covered outside this paint is cleared by the next step.
        m_shownArea += prepareFrame(m_clock.seconds()).covered;
        m_prepared = true;
    }
    paintPreparedFrame(painter);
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
    if (isVisible() && !m_paused) {
        if (!m_ticker.isActive())
            m_ticker.start(m_frameIntervalMs, this, [this] { step(); });
    } else {
        m_ticker.stop();
    }
}

} // namespace velmora
