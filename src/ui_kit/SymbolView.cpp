#include "ui_kit/SymbolView.h"

#include "ui_kit/SanType.h"
#include "ui_kit/SystemSymbol.h"

#include <QPainter>

#include <algorithm>

namespace velmora {

SymbolView::SymbolView(const QString& name, double pointSize, QWidget* parent)
    : QWidget(parent), m_name(name), m_pointSize(SanType::pixelSizeFor(pointSize))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

QSize SymbolView::sizeHint() const
{
    const int edge = SanType::pixelSizeFor(m_pointSize);
    return {edge, edge};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double side = std::min<double>({m_pointSize, double(width()), double(height())});
    const QRectF r(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    SystemSymbol::paint(p, m_name, r, palette().color(QPalette::WindowText));
}

} // namespace velmora
