#include "ui_kit/SanTag.h"

#include "ui_kit/CapsulePath.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

using V3Palette::withOpacity;

SanTag::SanTag(const QString& label, Style style, QWidget* parent) : QWidget(parent), m_label(label), m_style(style)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(SanType::subheadline());
}

SanTag::Colors SanTag::colors(Style style)
{
    switch (style) {
    case Style::High:
        return {SanPalette::stable(), withOpacity(SanPalette::stable(), 0.12), Qt::transparent};
    case Style::Mid:
        return {SanPalette::caution(), withOpacity(SanPalette::caution(), 0.12), Qt::transparent};
    case Style::Low:
        return {SanPalette::low(), withOpacity(SanPalette::low(), 0.12), Qt::transparent};
    case Style::Stable:
        return {SanPalette::positive(), withOpacity(SanPalette::positive(), 0.12), Qt::transparent};
    case Style::Pollution:
        return {SanPalette::critical(), withOpacity(SanPalette::critical(), 0.12), Qt::transparent};
    case Style::Anomaly:
        return {SanPalette::low(), Qt::transparent, SanPalette::low()};
    case Style::Mild:
        return {withOpacity(SanPalette::critical(), 0.8), withOpacity(SanPalette::lavender(), 0.5), Qt::transparent};
    case Style::Severe:
        return {SanPalette::critical(), withOpacity(SanPalette::critical(), 0.18), Qt::transparent};
    }
    return {SanPalette::stable(), Qt::transparent, Qt::transparent};
}

QSize SanTag::sizeHint() const
{
    const QFontMetricsF fm(font());
    return {int(std::ceil(fm.horizontalAdvance(m_label) + 20)), int(std::ceil(fm.height() + 8))};
}

void SanTag::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QPainterPath capsule = capsulePath(r);
    const Colors c = colors(m_style);
    p.fillPath(capsule, c.tint);
    if (c.outline.alpha() > 0) {
        const QPainterPath inner = capsulePath(r.adjusted(0.5, 0.5, -0.5, -0.5));
        p.strokePath(inner, QPen(c.outline, 1));
    }
    p.setPen(c.foreground);
    p.drawText(r, Qt::AlignCenter, m_label);
}

} // namespace velmora
