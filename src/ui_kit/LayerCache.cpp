#include "ui_kit/LayerCache.h"

#include <QPainter>

#include <QSet>

#include <cmath>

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
    ++m_renders;
    return m_pixmap;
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
