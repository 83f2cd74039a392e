#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRegion>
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
    LayerCache();
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Drops the pixmap of every layer cache of the process; each is painted again when next
    // asked for. For when the windows that show them have gone off screen for a while (the
    // main window closed to the tray). Main thread.
    static void releaseAll();

    const QPixmap& layer(QSize logicalSize, qreal dpr, const QString& key, const std::function<void(QPainter&)>& paint);
    // Where the layer last painted holds any pixel that is not fully transparent, in the layer's
    // logical coordinates, as tiles of `kInkTile` device pixels grown to whole points. A copy of
    // the layer over anything else changes nothing outside it.
    // Found when first asked for after a render.
    const QRegion& ink();
    void invalidate()
    {
        m_pixmap = QPixmap();
        m_ink = QRegion();
        m_inkKnown = true;
    }
    // A fresh transparent pixmap of that logical size at that ratio, painted by `paint` with
    // those hints; for layers kept elsewhere, such as in QPixmapCache.
    static QPixmap render(QSizeF logicalSize, qreal dpr, QPainter::RenderHints hints,
                          const std::function<void(QPainter&)>& paint);
    int renderCount() const { return m_renders; }

    static constexpr int kInkTile = 16;
    // The tiles of `tile` device pixels of `image` that hold a pixel other than fully transparent,
    // neighbours in a row of tiles merged, in the image's logical coordinates (grown to whole
    // points).
    static QRegion inkTiles(const QImage& image, int tile);

private:
    QPixmap m_pixmap;
    QRegion m_ink;
    bool m_inkKnown = true;
    QSize m_size;
    qreal m_dpr = 0;
    QString m_key;
    int m_renders = 0;
};

} // namespace velmora
