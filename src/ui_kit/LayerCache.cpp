#include "ui_kit/LayerCache.h"

#include "ui_kit/raster/TileRuns.h"

#include <QPainter>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

QSet<LayerCache*>& liveCaches()
{
    static QSet<LayerCache*> caches;
    return caches;
}

} // namespace

LayerCache::LayerCache() { liveCaches().insert(this); }

LayerCache::~LayerCache() { liveCaches().remove(this); }

void LayerCache::releaseAll()
{
    for (LayerCache* cache : std::as_const(liveCaches()))
        cache->invalidate();
}

const QPixmap& LayerCache::layer(QSize logicalSize, qreal dpr, const QString& key, const std::function<void(QPainter&)>& paint)
{
    if (!m_pixmap.isNull() && m_size == logicalSize && qFuzzyCompare(m_dpr, dpr) && m_key == key)
        return m_pixmap;
    m_size = logicalSize;
    m_dpr = dpr;
    m_key = key;
    m_pixmap = render(logicalSize, dpr, QPainter::Antialiasing | QPainter::SmoothPixmapTransform, paint);
    m_inkKnown = false;
    ++m_renders;
    return m_pixmap;
}

const QRegion& LayerCache::ink()
{
    if (!m_inkKnown) {
        m_ink = inkTiles(m_pixmap.toImage(), kInkTile);
        m_inkKnown = true;
    }
    return m_ink;
}

QRegion LayerCache::inkTiles(const QImage& source, int tile)
{
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    tile = std::max(tile, 1);
    const int width = image.width();
    const QRegion pixels = TileRuns::collect(image.size(), tile, [&](int top, int bottom, std::vector<char>& inked) {
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (std::size_t tx = 0; tx < inked.size(); ++tx) {
                if (inked[tx])
                    continue;
                const int end = std::min((int(tx) + 1) * tile, width);
                for (int x = int(tx) * tile; x < end; ++x) {
                    if (row[x] != 0) {
                        inked[tx] = 1;
                        break;
                    }
                }
            }
        }
    });
    return TileRuns::toLogical(pixels, image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1);
}

QPixmap LayerCache::render(QSizeF logicalSize, qreal dpr, QPainter::RenderHints hints,
                           const std::function<void(QPainter&)>& paint)
{
    const QSize px(int(std::ceil(logicalSize.width() * dpr)), int(std::ceil(logicalSize.height() * dpr)));
    QPixmap pixmap(px.expandedTo(QSize(1, 1)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHints(hints);
        paint(p);
    }
    return pixmap;
}

} // namespace velmora
