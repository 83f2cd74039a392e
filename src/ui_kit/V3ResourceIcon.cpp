#include "ui_kit/V3ResourceIcon.h"

#include "ui_kit/CardIconCache.h"
#include "ui_kit/Glow.h"
#include "ui_kit/TemplateImage.h"
#include "ui_kit/V3Palette.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

double sanitizedEdge(double size)
{
    return std::isfinite(size) ? std::clamp(size, 0.0, 4096.0) : 0.0;
}

} // namespace

V3ResourceIcon::V3ResourceIcon(const QString& name, double size, const QColor& tint, bool glow, QWidget* parent)
    : QWidget(parent), m_name(name), m_size(sanitizedEdge(size)), m_tint(tint), m_glow(glow)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void V3ResourceIcon::setIconSize(double size)
{
    size = sanitizedEdge(size);
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

void V3ResourceIcon::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void V3ResourceIcon::setGlow(bool glow)
{
    if (glow == m_glow)
        return;
    m_glow = glow;
    update();
}

QSize V3ResourceIcon::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(m_size));
    return {edge, edge};
}

void V3ResourceIcon::paint(QPainter& painter, const QString& name, const QRectF& target, const QColor& tint, bool glow)
{
    std::shared_ptr<QSvgRenderer> image = CardIconCache::shared().image(name);
    if (!image)
        return;
    auto draw = [&](QPainter& p) { TemplateImage::paint(p, *image, QStringLiteral("img:") + name, target, tint); };
    if (glow)
        paintWithGlow(painter, target, V3Palette::withOpacity(tint, 0.5), 3, draw);
    else
        draw(painter);
}

void V3ResourceIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(QRectF(rect()).center() - QPointF(m_size / 2, m_size / 2), QSizeF(m_size, m_size));
    paint(p, m_name, r, m_tint, m_glow);
}

} // namespace velmora
