#include "ui_kit/CapsuleButton.h"

#include "ui_kit/DesktopColorScheme.h"

#include <QEnterEvent>
#include <QHoverEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velmora {

CapsuleButton::CapsuleButton(const QString& text, const CapsuleButtonStyle& style, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_pressAnimation(new QVariantAnimation(this)),
      m_hoverAnimation(new QVariantAnimation(this))
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (QVariantAnimation* a : {m_pressAnimation, m_hoverAnimation})
        a->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_press = v.toDouble();
        update();
    });
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_hover = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animateTo(m_pressAnimation, 1, kPressAnimationMs); });
    connect(this, &QAbstractButton::released, this, [this] { animateTo(m_pressAnimation, 0, kPressAnimationMs); });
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
    return {m_press, m_hover, isEnabled()};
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

void CapsuleButton::animateTo(QVariantAnimation* animation, double target, int durationMs)
{
    double& value = animation == m_pressAnimation ? m_press : m_hover;
    animation->stop();
    if (!isVisible()) {
        value = target;
        return;
    }
    animation->setDuration(durationMs);
    animation->setStartValue(value);
    animation->setEndValue(target);
    animation->start();
}

void CapsuleButton::setHovering(bool hovering)
{
    // While disabled, the pointer is ignored and the flag keeps its last value.
    if (!isEnabled() || hovering == m_hovering)
        return;
    m_hovering = hovering;
    animateTo(m_hoverAnimation, hovering ? 1 : 0, kHoverAnimationMs);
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
    m_hoverAnimation->stop();
    m_hovering = false;
    m_hover = 0;
    QAbstractButton::showEvent(event);
}

bool CapsuleButton::hitButton(const QPoint& pos) const
{
    const QRectF r(rect());
    const double radius = std::min(r.width(), r.height()) / 2;
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    return shape.contains(QPointF(pos));
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_style.paint(p, QRectF(rect()), text(), m_symbol, iconSize(), currentFace(), appearanceOf(this));
}

} // namespace velmora
