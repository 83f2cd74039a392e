#include "ui_kit/AppIconView.h"

#include "ui_kit/AppIconCache.h"
#include "ui_kit/SanType.h"
#include "ui_kit/V3Font.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

AppIconView::AppIconView(const QString& appId, const QString& fallbackEmoji, double size, QWidget* parent)
    : QWidget(parent), m_appId(appId), m_fallbackEmoji(fallbackEmoji), m_size(sanitizedSize(size))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double AppIconView::sanitizedSize(double size)
{
    if (!std::isfinite(size) || size < 0)
        return 0;
    return std::min(size, 1024.0);
}

void AppIconView::setCache(AppIconCache* cache)
{
    m_cache = cache;
    update();
}

QSize AppIconView::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(m_size));
    return {edge, edge};
}

void AppIconView::paintEvent(QPaintEvent*)
{
    if (m_size <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(QRectF(rect()).center() - QPointF(m_size / 2, m_size / 2), QSizeF(m_size, m_size));
    AppIconCache& cache = m_cache ? *m_cache : AppIconCache::shared();
    if (const std::optional<QIcon> icon = cache.icon(m_appId)) {
        const qreal dpr = devicePixelRatioF();
        const int px = static_cast<int>(std::ceil(m_size * dpr));
        QPixmap pm = icon->pixmap(QSize(px, px), 1.0);
        QPainterPath clip;
        clip.addRoundedRect(square, cornerRadius(m_size), cornerRadius(m_size));
        p.setClipPath(clip);
        p.drawPixmap(square, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
        return;
    }
    QFont font = SanType::systemFont(emojiPixelSize(m_size));
    // The colour emoji face first, so emoji never come from a monochrome text face.
    font.setFamilies({V3Font::emojiFamily(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    p.setFont(font);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(square, Qt::AlignCenter, m_fallbackEmoji);
}

} // namespace velmora
