#include "ui_kit/CapsuleButton.h"

#include "ui_kit/CapsulePath.h"
#include "ui_kit/DesktopColorScheme.h"

#include <QEnterEvent>
#include <QHoverEvent>
#include <QPainter>

#include <cmath>

namespace velmora {

CapsuleButton::CapsuleButton(const QString& text, const CapsuleButtonStyle& style, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_press(this, kPressAnimationMs), m_hover(this, kHoverAnimationMs)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A button not on screen jumps to its face.
    connect(this, &QAbstractButton::pressed, this, [this] { m_press.moveTo(1, isVisible()); });
    connect(this, &QAbstractButton::released, this, [this] { m_press.moveTo(0, isVisible()); });
    connect(&DesktopColorScheme::shared(), &DesktopColorScheme::colorSchemeChanged, this, [this] { update(); });
}

void CapsuleButton::setCapsuleStyle(const CapsuleButtonStyle& style)
{
    if (style == m_style)
        return;
    m_style = style;
    updateGeometry();
    update();
}

void CapsuleButton::setSymbol(const QString& name)
{
    if (name == m_symbol)
        return;
    m_symbol = name;
    updateGeometry();
    update();
}

CapsuleFace CapsuleButton::currentFace() const
{
    return {m_press.value(), m_hover.value(), isEnabled()};
}

double CapsuleButton::iconSize() const
{
    return m_symbol.isEmpty() ? 0 : 13;
}

QSize CapsuleButton::sizeHint() const
{
    const QSizeF s = m_style.capsuleSize(text(), iconSize());
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void CapsuleButton::setHovering(bool hovering)
{
    // While disabled, the pointer is ignored and the flag keeps its last value.
    if (!isEnabled() || hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_hover.moveTo(hovering ? 1 : 0, isVisible());
    update();
}

void CapsuleButton::enterEvent(QEnterEvent* event)
{
    setHovering(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void CapsuleButton::leaveEvent(QEvent* event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

bool CapsuleButton::event(QEvent* event)
{
    // The capsule, not the widget's square, is the hover area: the pointer can cross its edge
    // without leaving the widget.
    if (event->type() == QEvent::HoverMove)
        setHovering(hitButton(static_cast<QHoverEvent*>(event)->position().toPoint()));
    return QAbstractButton::event(event);
}

void CapsuleButton::showEvent(QShowEvent* event)
{
    m_hovering = false;
    m_hover.moveTo(0, false);
    QAbstractButton::showEvent(event);
}

bool CapsuleButton::hitButton(const QPoint& pos) const
{
    return capsulePath(QRectF(rect())).contains(QPointF(pos));
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_style.paint(p, QRectF(rect()), text(), m_symbol, iconSize(), currentFace(), appearanceOf(this));
}

} // namespace velmora
