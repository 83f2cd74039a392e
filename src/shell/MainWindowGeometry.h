#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace velmora {

// The main window's size rule: 96 % of the visible width and 94 % of the visible height of the
// screen, at most 1280 x 880 points. Without any screen a 1280 x 800 area stands in.
namespace MainWindowGeometry {

inline constexpr double kMaxWidth = 1280.0;
inline constexpr double kMaxHeight = 880.0;
inline constexpr double kWidthShare = 0.96;
inline constexpr double kHeightShare = 0.94;

// `visibleArea`: the available geometry of the screen the window opens on, or none.
QSizeF size(const std::optional<QRect>& visibleArea);

// The size in whole logical pixels (a widget cannot be 1228.8 wide): rounded to nearest.
QSize pixelSize(const std::optional<QRect>& visibleArea);

// The top-left corner that centres a window of `size` in `visibleArea`.
QPoint centredOrigin(const QSize& size, const QRect& visibleArea);

} // namespace MainWindowGeometry
} // namespace velmora
