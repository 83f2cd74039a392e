#include "ui_kit/CapsuleButtonStyle.h"

#include "ui_kit/CapsulePath.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

double unit(double v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

} // namespace

QColor CapsuleButtonStyle::primaryLabel(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

QColor CapsuleButtonStyle::secondaryLabel(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
}

QColor CapsuleButtonStyle::resolvedTint() const
{
    return tint.value_or(SanPalette::stable());
}

QColor CapsuleButtonStyle::fillColor(bool pressed, bool hovering, Appearance appearance) const
{
    const QColor t = resolvedTint();
    if (prominent)
        return V3Palette::withOpacity(t, pressed ? 0.8 : hovering ? 1.0 : 0.92);
    if (pressed)
        return V3Palette::withOpacity(t, 0.18);
    if (hovering)
        return V3Palette::withOpacity(t, 0.1);
    return V3Palette::withOpacity(secondaryLabel(appearance), 0.06);
}

QColor CapsuleButtonStyle::labelColor(bool hovering, Appearance appearance) const
{
    if (prominent)
        return Qt::white;
    return hovering ? resolvedTint() : primaryLabel(appearance);
}

std::optional<QColor> CapsuleButtonStyle::outlineColor(bool hovering, Appearance appearance) const
{
    if (prominent)
        return std::nullopt;
    return hovering ? V3Palette::withOpacity(resolvedTint(), 0.5) : V3Palette::withOpacity(secondaryLabel(appearance), 0.3);
}

QFont CapsuleButtonStyle::labelFont()
{
    return SanType::systemFont(12.5, QFont::Medium);
}

QSizeF CapsuleButtonStyle::capsuleSize(const QString& label, double iconSize) const
{
    const QFontMetricsF fm(labelFont());
    double content = label.isEmpty() ? 0 : fm.horizontalAdvance(label);
    if (iconSize > 0)
        content += iconSize + (label.isEmpty() ? 0 : 4);
    const double minW = std::isfinite(minWidth) ? std::clamp(minWidth, 0.0, 4096.0) : 0.0;
    const double height = std::max(fm.height(), iconSize > 0 ? iconSize : 0.0);
    return {std::ceil(std::max(content, minW) + 2 * kHorizontalPadding), std::ceil(height + 2 * kVerticalPadding)};
}

void CapsuleButtonStyle::paint(QPainter& painter, const QRectF& rect, const QString& label, const QString& symbol,
                               double iconSize, const CapsuleFace& face, Appearance appearance) const
{
    const double press = unit(face.press);
    const double hover = unit(face.hover);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!face.enabled)
        painter.setOpacity(painter.opacity() * kDisabledOpacity);
    const double scale = 1 - (1 - kPressedScale) * press;
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.translate(-rect.center());

    const QPainterPath shape = capsulePath(rect);
    const QColor rest = fillColor(false, false, appearance);
    const QColor hovered = fillColor(false, true, appearance);
    const QColor pressed = fillColor(true, true, appearance);
    painter.fillPath(shape, V3Palette::mix(V3Palette::mix(rest, hovered, hover), pressed, press));

    if (const auto outlineRest = outlineColor(false, appearance)) {
        painter.save();
        painter.setClipPath(shape);
        painter.strokePath(shape, QPen(V3Palette::mix(*outlineRest, *outlineColor(true, appearance), hover), 1, Qt::SolidLine,
                                       Qt::FlatCap, Qt::MiterJoin));
        painter.restore();
    }

    const QColor text = V3Palette::mix(labelColor(false, appearance), labelColor(true, appearance), hover);
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    const double textWidth = label.isEmpty() ? 0 : fm.horizontalAdvance(label);
    const bool hasIcon = SystemSymbol::contains(symbol) && iconSize > 0;
    const double contentWidth = textWidth + (hasIcon ? iconSize + (label.isEmpty() ? 0 : 4) : 0);
    double x = rect.center().x() - contentWidth / 2;
    if (hasIcon) {
        const QRectF iconRect(x, rect.center().y() - iconSize / 2, iconSize, iconSize);
        SystemSymbol::paint(painter, symbol, iconRect, text);
        x += iconSize + 4;
    }
    if (!label.isEmpty()) {
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(QRectF(x, rect.top(), textWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    painter.restore();
}

} // namespace velmora
