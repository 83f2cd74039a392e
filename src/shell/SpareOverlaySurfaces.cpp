#include "shell/SpareOverlaySurfaces.h"

#include "platform/OverlaySurface.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr std::size_t kMostKept = 2;

} // namespace

SpareOverlaySurfaces::SpareOverlaySurfaces(int keepMs)
{
    m_expiry.setSingleShot(true);
    m_expiry.setInterval(std::max(keepMs, 0));
    QObject::connect(&m_expiry, &QTimer::timeout, &m_expiry, [this] { m_spare.clear(); });
}

SpareOverlaySurfaces::~SpareOverlaySurfaces() = default;

std::unique_ptr<OverlaySurface> SpareOverlaySurfaces::take(const QSize& pixels)
{
    const auto found = std::find_if(m_spare.begin(), m_spare.end(),
                                    [&pixels](const auto& s) { return s->geometry().size() == pixels; });
    if (found == m_spare.end())
        return nullptr;
    std::unique_ptr<OverlaySurface> surface = std::move(*found);
    m_spare.erase(found);
    if (m_spare.empty())
        m_expiry.stop();
    return surface;
}

void SpareOverlaySurfaces::give(std::unique_ptr<OverlaySurface> surface)
{
    if (!surface)
        return;
    m_spare.push_back(std::move(surface));
    if (m_spare.size() > kMostKept)
        m_spare.erase(m_spare.begin());
    m_expiry.start();
}

} // namespace velmora
