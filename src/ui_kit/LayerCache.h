#pragma once

#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

namespace velmora {

// One cached layer of a painter widget: a pixmap at the device pixel ratio, repainted only
// when the logical size, the ratio or the caller's key of its other inputs changes.
class LayerCache final
{
public:
    const QPixmap& layer(QSize logicalSize, qreal dpr, const QString& key, const std::function<void(QPainter&)>& paint);
    void invalidate() { m_pixmap = QPixmap(); }
    // A fresh transparent pixmap of that logical size at that ratio, painted by `paint` with
    // those hints; for layers kept elsewhere, such as in QPixmapCache.
    static QPixmap render(QSizeF logicalSize, qreal dpr, QPainter::RenderHints hints,
                          const std::function<void(QPainter&)>& paint);
    int renderCount() const { return m_renders; }

private:
    QPixmap m_pixmap;
    QSize m_size;
    qreal m_dpr = 0;
    QString m_key;
    int m_renders = 0;
};

} // namespace velmora
