#include "dashboard/detail/OnScreenTimer.h"

#include <QEvent>
#include <QWidget>

namespace velmora {

OnScreenTimer::OnScreenTimer(QWidget* owner, int intervalMs, std::function<void()> step)
    : QObject(owner), m_owner(owner)
{
    m_timer.setInterval(intervalMs);
    if (intervalMs >= 1000 && intervalMs % 1000 == 0)
        m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [step = std::move(step)] { step(); });
    m_owner->installEventFilter(this);
    apply();
}

void OnScreenTimer::setPaused(bool paused)
{
    m_paused = paused;
    apply();
}

bool OnScreenTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        apply();
    return QObject::eventFilter(watched, event);
}

void OnScreenTimer::apply()
{
    const bool run = !m_paused && m_owner->isVisible();
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run)
        m_timer.stop();
}

} // namespace velmora
