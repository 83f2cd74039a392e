#include "settings/detail/SwitchButton.h"

#include "ui_kit/CapsulePath.h"
#include "ui_kit/SanPalette.h"

#include <QPainter>

namespace velmora {

SwitchButton::SwitchButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.fillPath(capsulePath(track), isChecked() ? SanPalette::positive() : SanPalette::border().resolve(this));
    if (hasFocus())
        painter.strokePath(capsulePath(track), QPen(SanPalette::stable(), 1.5));
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

} // namespace velmora
