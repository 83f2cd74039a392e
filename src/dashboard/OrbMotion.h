#pragma once

#include <QSizeF>

namespace velmora {

// When the orb's waves restart from phase 0. The level always follows the latest SAN; a restart
// happens when SAN moved by 0.25 or more since the previous update, when the paused flag or the
// size changed. While paused both waves stand at phase 0.
class OrbMotion final
{
public:
    static constexpr double kRestartStep = 0.25;

    // Applies a SAN value, the paused flag and the view size at time `now` (seconds); true when
    // the waves restarted.
    bool update(double san, bool paused, QSizeF size, double now);

    double san() const { return m_san; }
    bool paused() const { return m_paused; }
    // The phase (0..1) of a wave of that period at time `now`; 0 while paused.
    double phase(double period, double now) const;
    double restartedAt() const { return m_restartedAt; }

private:
    double m_san = -1;
    bool m_paused = false;
    QSizeF m_size;
    double m_restartedAt = 0;
};

} // namespace velmora
