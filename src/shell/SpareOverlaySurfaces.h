#pragma once

#include <QSize>
#include <QTimer>

#include <memory>
#include <vector>

namespace velmora {

class OverlaySurface;

// Surfaces of overlay windows that have gone, kept for a while for the next window of their
// size: the edge effects show a screen-sized window every few seconds, and a surface used again
// keeps its connection, its window and the shared memory its frames are drawn into (new memory
// costs the program and the X server a fault at every page they touch). Kept surfaces are
// hidden; all of them go once none was asked for within the keeping time. Main thread.
class SpareOverlaySurfaces final
{
public:
    explicit SpareOverlaySurfaces(int keepMs);
    ~SpareOverlaySurfaces();

    // A kept surface of `pixels`, or null.
    std::unique_ptr<OverlaySurface> take(const QSize& pixels);
    // Keeps a hidden surface; the oldest one goes when more than two are kept.
    void give(std::unique_ptr<OverlaySurface> surface);
    std::size_t count() const { return m_spare.size(); }

private:
    std::vector<std::unique_ptr<OverlaySurface>> m_spare;
    QTimer m_expiry;
};

} // namespace velmora
