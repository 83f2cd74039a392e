#include "ui_kit/CapsulePath.h"

#include <algorithm>

namespace velmora {

QPainterPath capsulePath(const QRectF& rect)
{
    QPainterPath path;
    const double radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace velmora
