#include "effects/DiscStamps.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Masks kept at most; a frame uses a few hundred.
constexpr std::size_t kMostMasks = 8192;

} // namespace

const uchar* DiscStamps::mask(int radiusSteps, int fx, int fy)
{
    const std::size_t index = (std::size_t(radiusSteps) * kSteps + std::size_t(fx)) * kSteps + std::size_t(fy);
    if (index < m_masks.size() && !m_masks[index].empty())
        return m_masks[index].data();
    if (m_kept >= kMostMasks)
        clear();
    if (index >= m_masks.size())
        m_masks.resize(index + 1);
    const double radius = double(radiusSteps) / kSteps;
    // The centre pixel, a pixel of antialiasing and the radius on every side.
    const int reach = int(std::ceil(radius)) + 1;
    const int size = 2 * reach + 1;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF centre(reach + (fx + 0.5) / kSteps, reach + (fy + 0.5) / kSteps);
        Disc{centre, radius}.draw(p);
    }
    std::vector<uchar>& m = m_masks[index];
    m.assign(2 + 2 * std::size_t(size) + std::size_t(size) * std::size_t(size), 0);
    m[0] = uchar(size);
    m[1] = uchar(reach);
    uchar* rows = m.data() + 2;
    uchar* coverage = rows + 2 * size;
    for (int y = 0; y < size; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = size;
        int end = 0;
        for (int x = 0; x < size; ++x) {
            const uchar a = uchar(qAlpha(line[x]));
            coverage[y * size + x] = a;
            if (a != 0) {
                first = std::min(first, x);
                end = x + 1;
            }
        }
        if (first < end) {
            rows[2 * y] = uchar(first);
            rows[2 * y + 1] = uchar(end);
        }
    }
    ++m_kept;
    return m.data();
}

void DiscStamps::clear()
{
    std::vector<std::vector<uchar>>().swap(m_masks);
    m_kept = 0;
}

void DiscStamps::stamp(QImage& image, const Disc& disc, QRgb colour, PixelBlend::Mode mode)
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
    const uchar* m = mask(radiusSteps, fx, fy);
    const int size = m[0];
    const uchar* rows = m + 2;
    const uchar* coverage = rows + 2 * size;
    const int left = int(cx) - m[1];
    const int top = int(cy) - m[1];
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + size, image.width());
    const int y0 = std::max(top, 0);
    const int y1 = std::min(top + size, image.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    // The image's pixels are taken once: asking for each line would check for sharing each time.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
        const uchar* cover = coverage + (y - top) * size;
        const int first = rows[2 * (y - top)], end = rows[2 * (y - top) + 1];
        const int from = std::max(x0, left + first);
        const int to = std::min(x1, left + end);
        for (int x = from; x < to; ++x) {
            const quint32 a = cover[x - left];
            if (a == 0)
                continue;
            line[x] = PixelBlend::blend(line[x], colour, a, mode);
        }
    }
}

} // namespace velmora
