#include "settings/detail/DrawerCloseButton.h"

#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3Palette.h"

#include <QPainter>

namespace velmora {

namespace {
constexpr double kSymbolSize = 12;
constexpr double kPadding = 8;
} // namespace

DrawerCloseButton::DrawerCloseButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setToolTip(QStringLiteral("关闭设置（Esc）"));
    setAccessibleName(QStringLiteral("关闭设置"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(int(kSymbolSize + 2 * kPadding), int(kSymbolSize + 2 * kPadding));
}

void DrawerCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(28, 18, 55, int(0.75 * 255 + 0.5)));
    painter.drawEllipse(disc);
    // Stroked inside the circle: half a pen width in from the edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(V3Palette::purpleLine(), 1));
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    SystemSymbol::paint(painter, QStringLiteral("xmark"), disc.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                        isDown() ? V3Palette::purple() : V3Palette::purpleLight());
}

} // namespace velmora
