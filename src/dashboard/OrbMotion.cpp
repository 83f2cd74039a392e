#include "dashboard/OrbMotion.h"

#include <algorithm>
#include <cmath>

namespace velmora {

bool OrbMotion::update(double san, bool paused, QSizeF size, double now)
{
    const double s = std::isnan(san) ? 0.0 : std::clamp(san, 0.0, 100.0);
    // Measured against the previous update, not against the last restart.
    const bool restart = std::abs(s - m_san) >= kRestartStep || paused != m_paused || size != m_size;
    m_san = s;
    m_paused = paused;
    m_size = size;
    if (restart)
        m_restartedAt = now;
    return restart;
}

double OrbMotion::phase(double period, double now) const
{
    if (m_paused || !(period > 0) || !std::isfinite(now))
        return 0;
    const double elapsed = std::max(now - m_restartedAt, 0.0);
    return std::fmod(elapsed / period, 1.0);
}

} // namespace velmora
