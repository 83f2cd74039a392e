#include "ui_kit/LayerCache.h"

#include <QPainter>

#include <cmath>

namespace velmora {

const QPixmap& LayerCache::layer(QSize logicalSize, qreal dpr, const QString& key, const std::function<void(QPainter&)>& paint)
{
    if (!m_pixmap.isNull() && m_size == logicalSize && qFuzzyCompare(m_dpr, dpr) && m_key == key)
        return m_pixmap;
    m_size = logicalSize;
    m_dpr = dpr;
    m_key = key;
    const QSize px(int(std::ceil(logicalSize.width() * dpr)), int(std::ceil(logicalSize.height() * dpr)));
    m_pixmap = QPixmap(px.expandedTo(QSize(1, 1)));
    m_pixmap.setDevicePixelRatio(dpr);
    m_pixmap.fill(Qt::transparent);
    QPainter p(&m_pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(p);
    ++m_renders;
    return m_pixmap;
}

} // namespace velmora
