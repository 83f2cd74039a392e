#include "shell/MenuBarHoverButton.h"

#include "ui_kit/CapsuleButtonStyle.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

using V3Palette::mix;

QColor secondary(Appearance a) { return CapsuleButtonStyle::secondaryLabel(a); }

QFont labelFont() { return SanType::systemFont(12, QFont::Medium); }

constexpr double kSymbolSize = 12;
constexpr double kSymbolGap = 5;

} // namespace

QColor MenuBarHoverButtonStyle::fillColor(bool pressed, bool hovered, Appearance a) const
{
    if (prominent) {
        const double opacity = pressed ? 0.85 : hovered ? 1.0 : 0.9;
        return V3Palette::withOpacity(SanPalette::stable(), opacity);
    }
    const double opacity = pressed ? 0.25 : hovered ? 0.18 : 0.08;
    return V3Palette::withOpacity(secondary(a), opacity);
}

QColor MenuBarHoverButtonStyle::labelColor(bool pressed, bool hovered, Appearance a) const
{
    if (prominent)
        return Qt::white;
    return pressed || hovered ? CapsuleButtonStyle::primaryLabel(a) : secondary(a);
}

QColor MenuBarHoverButtonStyle::borderColor(bool hovered, Appearance a) const
{
    if (prominent)
        return Qt::transparent;
    return V3Palette::withOpacity(secondary(a), hovered ? 0.5 : 0.25);
}

MenuBarHoverButton::MenuBarHoverButton(const QString& text, const QString& symbol, bool prominent, QWidget* parent)
    : QAbstractButton(parent)
    , m_style{prominent}
    , m_symbol(symbol)
    , m_hover(this, MenuBarHoverButtonStyle::kAnimationMs)
    , m_press(this, MenuBarHoverButtonStyle::kAnimationMs)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, [this] { m_press.moveTo(1.0); });
    connect(this, &QAbstractButton::released, this, [this] { m_press.moveTo(0.0); });
}

QSize MenuBarHoverButton::sizeHint() const
{
    const QFontMetricsF fm(labelFont());
    const double w = kSymbolSize + kSymbolGap + fm.horizontalAdvance(text()) + 2 * MenuBarHoverButtonStyle::kHorizontalInset;
    const double h = std::max(fm.height(), kSymbolSize) + 2 * MenuBarHoverButtonStyle::kVerticalInset;
    return QSizeF(w, h).toSize() + QSize(1, 1);
}

QColor MenuBarHoverButton::currentFill() const
{
    const Appearance a = appearanceOf(this);
    const QColor rested = mix(m_style.fillColor(false, false, a), m_style.fillColor(false, true, a), m_hover.value());
    return mix(rested, m_style.fillColor(true, m_hovering, a), m_press.value());
}

QColor MenuBarHoverButton::currentLabelColor() const
{
    const Appearance a = appearanceOf(this);
    const QColor rested = mix(m_style.labelColor(false, false, a), m_style.labelColor(false, true, a), m_hover.value());
    return mix(rested, m_style.labelColor(true, m_hovering, a), m_press.value());
}

QColor MenuBarHoverButton::currentBorder() const
{
    const Appearance a = appearanceOf(this);
    return mix(m_style.borderColor(false, a), m_style.borderColor(true, a), m_hover.value());
}

void MenuBarHoverButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    m_hover.moveTo(1.0);
    QAbstractButton::enterEvent(event);
}

void MenuBarHoverButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_hover.moveTo(0.0);
    QAbstractButton::leaveEvent(event);
}

void MenuBarHoverButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath clip;
    clip.addRoundedRect(r, MenuBarHoverButtonStyle::kCornerRadius, MenuBarHoverButtonStyle::kCornerRadius);
    p.setClipPath(clip);
    p.fillPath(clip, currentFill());

    const QColor border = currentBorder();
    if (border.alpha() > 0) {
        p.setPen(QPen(border, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), MenuBarHoverButtonStyle::kCornerRadius - 0.5,
                          MenuBarHoverButtonStyle::kCornerRadius - 0.5);
    }

    const QColor fg = currentLabelColor();
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    const double textWidth = fm.horizontalAdvance(text());
    const double contentWidth = kSymbolSize + kSymbolGap + textWidth;
    double x = r.center().x() - contentWidth / 2;
    const QRectF symbolRect(x, r.center().y() - kSymbolSize / 2, kSymbolSize, kSymbolSize);
    SystemSymbol::paint(p, m_symbol, symbolRect, fg);
    x += kSymbolSize + kSymbolGap;
    p.setFont(font);
    p.setPen(fg);
    p.drawText(QRectF(x, r.top(), textWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace velmora
