#include "settings/detail/ColorChip.h"

#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmora {

namespace {
constexpr int kSwatch = 18;
constexpr int kSpacing = 6;
constexpr int kPadX = 10;
constexpr int kPadY = 6;
constexpr double kRadius = 8;
} // namespace

ColorChip::ColorChip(SanSettings::ThemeColor color, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
{
    setText(displayName(color));
    setAccessibleName(displayName(color));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor ColorChip::swatch(SanSettings::ThemeColor color)
{
    const ColorRGBA c = SanSettings::primaryRGB(color);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), 1.0f);
}

QFont ColorChip::labelFont()
{
    QFont f = SanType::caption();
    f.setBold(true);
    return f;
}

void ColorChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize ColorChip::sizeHint() const
{
    const QFontMetrics fm(labelFont());
    const int textWidth = fm.horizontalAdvance(text());
    return {2 * kPadX + kSwatch + kSpacing + textWidth, 2 * kPadY + std::max(kSwatch, fm.height())};
}

void ColorChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = swatch(m_color);
    const double stroke = m_selected ? 2.0 : 1.0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), kRadius, kRadius);
    QColor fill = tint;
    fill.setAlphaF(0.15f);
    painter.fillPath(shape, m_selected ? fill : SanPalette::surface().resolve(this));
    painter.strokePath(shape, QPen(m_selected ? tint : SanPalette::border().resolve(this), stroke));

    const QRectF dot(kPadX, (height() - kSwatch) / 2.0, kSwatch, kSwatch);
    painter.setBrush(tint);
    painter.setPen(QPen(SanPalette::border().resolve(this), 0.5));
    painter.drawEllipse(dot);

    painter.setFont(labelFont());
    painter.setPen(SanPalette::textPrimary().resolve(this));
    const QRectF textArea(dot.right() + kSpacing, 0, width() - dot.right() - kSpacing - kPadX, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace velmora
