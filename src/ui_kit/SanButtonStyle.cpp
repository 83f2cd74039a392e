#include "ui_kit/SanButtonStyle.h"

#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

namespace {

QFont labelFont()
{
    QFont f = SanType::body();
    f.setWeight(QFont::Bold);
    return f;
}

} // namespace

QColor SanButtonStyle::fill(bool pressed, Appearance appearance) const
{
    auto solid = [pressed](const QColor& c) { return pressed ? V3Palette::withOpacity(c, 0.85) : c; };
    switch (variant) {
    case Variant::Primary:
        return solid(SanPalette::stable());
    case Variant::Warning:
        return solid(SanPalette::caution());
    case Variant::Danger:
        return solid(SanPalette::low());
    case Variant::Secondary:
    case Variant::Ghost:
        return pressed ? SanPalette::background().resolve(appearance) : QColor(Qt::transparent);
    }
    return Qt::transparent;
}

QColor SanButtonStyle::foreground() const
{
    switch (variant) {
    case Variant::Secondary:
        return SanPalette::stable();
    case Variant::Ghost:
        return SanPalette::critical();
    default:
        return Qt::white;
    }
}

QColor SanButtonStyle::outline() const
{
    // The outlined variants draw their outline in their label colour.
    const bool outlined = variant == Variant::Secondary || variant == Variant::Ghost;
    return outlined ? foreground() : QColor(Qt::transparent);
}

QSizeF SanButtonStyle::size(const QString& label) const
{
    const QFontMetricsF fm(labelFont());
    return {std::ceil(fm.horizontalAdvance(label) + 28), std::ceil(fm.height() + 14)};
}

void SanButtonStyle::paint(QPainter& painter, const QRectF& rect, const QString& label, bool pressed,
                           Appearance appearance) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, 6, 6);
    painter.fillPath(shape, fill(pressed, appearance));
    if (outline().alpha() > 0) {
        // Centred on the edge as drawn; a widget shows only its inner half.
        painter.save();
        painter.setClipPath(shape, Qt::IntersectClip);
        painter.strokePath(shape, QPen(outline(), 1));
        painter.restore();
    }
    painter.setFont(labelFont());
    painter.setPen(foreground());
    painter.drawText(rect, Qt::AlignCenter, label);
    painter.restore();
}

} // namespace velmora
