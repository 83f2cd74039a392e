#include "ui_kit/SanButton.h"

#include <QPainter>

#include <cmath>

namespace velmora {

SanButton::SanButton(const QString& text, SanButtonStyle::Variant variant, QWidget* parent)
    : QAbstractButton(parent), m_style{variant}
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SanButton::sizeHint() const
{
    const QSizeF s = m_style.size(text());
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void SanButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_style.paint(p, QRectF(rect()), text(), isDown(), appearanceOf(this));
}

} // namespace velmora
