#include "effects/DiscStamps.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Masks kept at most; a frame uses a few hundred.
constexpr std::size_t kMostMasks = 8192;

// The raster engine's blend of a premultiplied colour at coverage `a` (0 to 255).
quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

} // namespace

const DiscStamps::Mask& DiscStamps::mask(int radiusSteps, int fx, int fy)
{
    const quint32 key = (quint32(radiusSteps) << 8) | (quint32(fx) << 4) | quint32(fy);
    if (const auto it = m_masks.find(key); it != m_masks.end())
        return it->second;
    if (m_masks.size() >= kMostMasks)
        m_masks.clear();
    const double radius = double(radiusSteps) / kSteps;
    // The centre pixel, a pixel of antialiasing and the radius on every side.
    const int reach = int(std::ceil(radius)) + 1;
    Mask m;
    m.size = 2 * reach + 1;
    m.origin = -reach;
    QImage image(m.size, m.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF centre(reach + (fx + 0.5) / kSteps, reach + (fy + 0.5) / kSteps);
        Disc{centre, radius}.draw(p);
    }
    m.coverage.resize(std::size_t(m.size) * std::size_t(m.size));
    for (int y = 0; y < m.size; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < m.size; ++x)
            m.coverage[std::size_t(y) * std::size_t(m.size) + std::size_t(x)] = uchar(qAlpha(line[x]));
    }
    return m_masks.emplace(key, std::move(m)).first->second;
}

void DiscStamps::stamp(QImage& image, const Disc& disc, QRgb colour)
{
    if (!(disc.radius > 0) || !std::isfinite(disc.radius) || !std::isfinite(disc.centre.x())
        || !std::isfinite(disc.centre.y()) || qAlpha(colour) == 0)
        return;
    const double cx = std::floor(disc.centre.x());
    const double cy = std::floor(disc.centre.y());
    if (std::abs(cx) > 1e6 || std::abs(cy) > 1e6 || disc.radius > 64)
        return;
    const int fx = std::clamp(int((disc.centre.x() - cx) * kSteps), 0, kSteps - 1);
    const int fy = std::clamp(int((disc.centre.y() - cy) * kSteps), 0, kSteps - 1);
    const int radiusSteps = std::max(1, int(std::lround(disc.radius * kSteps)));
    const Mask& m = mask(radiusSteps, fx, fy);
    const int left = int(cx) + m.origin;
    const int top = int(cy) + m.origin;
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + m.size, image.width());
    const int y0 = std::max(top, 0);
    const int y1 = std::min(top + m.size, image.height());
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        const uchar* cover = m.coverage.data() + std::size_t(y - top) * std::size_t(m.size);
        for (int x = x0; x < x1; ++x) {
            const quint32 a = cover[x - left];
            if (a == 0)
                continue;
            const quint32 s = a == 255 ? colour : byteMul(colour, a);
            line[x] = s + byteMul(line[x], 255 - qAlpha(s));
        }
    }
}

} // namespace velmora
