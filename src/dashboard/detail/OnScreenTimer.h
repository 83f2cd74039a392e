#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace velmora {

// A repeating timer of an animated widget that runs only while the widget is visible and not
// paused, so that nothing ticks for a surface nobody can see. A timer of whole seconds fires on
// whole seconds, in the wake-up of the program's other once-a-second timers.
class OnScreenTimer final : public QObject
{
    Q_OBJECT

public:
    OnScreenTimer(QWidget* owner, int intervalMs, std::function<void()> step);

    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    bool isActive() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget* m_owner;
    QTimer m_timer;
    bool m_paused = false;
};

} // namespace velmora
