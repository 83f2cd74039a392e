#include "ui_kit/TemplateImage.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace velmora::TemplateImage {

void paint(QPainter& painter, QSvgRenderer& renderer, const QString& cacheId, const QRectF& target, const QColor& color,
           Mode mode)
{
    if (!renderer.isValid() || !target.isValid() || !std::isfinite(target.width()) || !std::isfinite(target.height()))
        return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize px(int(std::ceil(target.width() * dpr)), int(std::ceil(target.height() * dpr)));
    if (px.isEmpty() || px.width() > 8192 || px.height() > 8192)
        return;
    const QString key = QStringLiteral("velmora-tmpl:") + cacheId + u':' + QString::number(px.width()) + u'x' +
                        QString::number(px.height()) + u':' + QString::number(color.rgba(), 16) + u':' +
                        QString::number(int(mode));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        QImage image(px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
            if (mode == Mode::Template) {
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(image.rect(), color);
            } else if (mode == Mode::Multiply) {
                p.setCompositionMode(QPainter::CompositionMode_Multiply);
                p.fillRect(image.rect(), color);
                // Multiply paints over transparent pixels too: keep the artwork's own alpha.
                QImage alpha(px, QImage::Format_ARGB32_Premultiplied);
                alpha.fill(Qt::transparent);
                QPainter ap(&alpha);
                renderer.render(&ap, QRectF(QPointF(0, 0), QSizeF(px)));
                ap.end();
                p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                p.drawImage(0, 0, alpha);
            }
        }
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    pixmap.setDevicePixelRatio(dpr);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    painter.restore();
}

} // namespace velmora::TemplateImage
