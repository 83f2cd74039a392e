#include "shell/MainWindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace velmora::MainWindowGeometry {

QSizeF size(const std::optional<QRect>& visibleArea)
{
    const QRect area = visibleArea.value_or(QRect(0, 0, 1280, 800));
    return {std::min(area.width() * kWidthShare, kMaxWidth), std::min(area.height() * kHeightShare, kMaxHeight)};
}

QSize pixelSize(const std::optional<QRect>& visibleArea)
{
    const QSizeF exact = size(visibleArea);
    // An empty screen area would give a zero-sized window nobody can find; keep it visible.
    return {std::max(1, int(std::lround(exact.width()))), std::max(1, int(std::lround(exact.height())))};
}

QPoint centredOrigin(const QSize& size, const QRect& visibleArea)
{
    return {visibleArea.x() + (visibleArea.width() - size.width()) / 2,
            visibleArea.y() + (visibleArea.height() - size.height()) / 2};
}

} // namespace velmora::MainWindowGeometry
