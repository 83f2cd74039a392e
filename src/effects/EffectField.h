#pragma once

#include "effects/GrowthClock.h"

#include <QTimer>
#include <QUuid>
#include <QWidget>

namespace velmora {

class MonotonicClock;

// The animated surface under every drawn effect: a transparent, click-through widget with its
// own frame timer and a start time on a monotonic clock. The timer runs only while the widget is
// shown and not paused; each tick repaints, and the subclass paints the frame for "now".
class EffectField : public QWidget
{
    Q_OBJECT

public:
    EffectField(MonotonicClock& clock, int frameIntervalMs, QWidget* parent);

    // A new token restarts the clock (a fresh appearance).
    void setResetToken(const QUuid& token);
    const QUuid& resetToken() const { return m_resetToken; }
    // Sets the start time to now.
    void resetStartDate();
    double startedAt() const { return m_startedAt; }

    void setRetreat(const RetreatTiming& retreat);
    const RetreatTiming& retreat() const { return m_retreat; }

    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // True while the frame timer runs.
    bool isAnimating() const { return m_timer.isActive(); }
    int frameIntervalMs() const { return m_timer.interval(); }

    // Paints the frame for the current time of the clock.
    void renderFrame(QPainter& painter);

protected:
    virtual void paintFrame(QPainter& painter, double now) = 0;
    // Called after the reset token changed and the start time moved to now.
    virtual void resetTokenChanged() {}
    void setFrameIntervalMs(int ms) { m_timer.setInterval(ms); }
    MonotonicClock& clock() const { return m_clock; }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncTimer();

    MonotonicClock& m_clock;
    QTimer m_timer;
    QUuid m_resetToken;
    double m_startedAt;
    RetreatTiming m_retreat;
    bool m_paused = false;
};

} // namespace velmora
