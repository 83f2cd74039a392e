#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace velmora {

// Where the tray popover goes: hanging below the tray icon when the icon sits in the upper
// half of the screen (a top panel), above it otherwise, centred on it across, kept inside the
// screen's available area. Without icon geometry (StatusNotifierItem trays give none) the
// cursor position stands in for the icon.
namespace PopoverPlacement {

inline constexpr int kGap = 6;

// `anchor` is the icon's geometry, or an empty rectangle when the tray gives none.
QPoint topLeft(const QRect& anchor, const QPoint& cursor, const QSize& popup, const QRect& available);

} // namespace PopoverPlacement
} // namespace velmora
