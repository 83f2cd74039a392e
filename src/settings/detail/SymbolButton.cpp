#include "settings/detail/SymbolButton.h"

#include "ui_kit/SystemSymbol.h"

#include <QPainter>

#include <cmath>

namespace velmora {

SymbolButton::SymbolButton(const QString& symbol, double pointSize, ColorFor color, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_pointSize(pointSize)
    , m_color(std::move(color))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize SymbolButton::sizeHint() const
{
    const int side = int(std::ceil(m_pointSize)) + 4;
    return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.7);
    const QRectF box((width() - m_pointSize) / 2, (height() - m_pointSize) / 2, m_pointSize, m_pointSize);
    SystemSymbol::paint(painter, m_symbol, box, m_color(this));
}

} // namespace velmora
