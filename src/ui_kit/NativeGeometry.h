#pragma once

#include <QRect>

namespace velmora::NativeGeometry {

// Logical rectangles in the device pixels the window system works in.
//
// Inside one window (or a picture of it) every point scales by the pixel ratio alike: the
// pixels a rectangle touches.
QRect scaled(const QRect& local, qreal ratio);

// On the desktop each screen scales from its own origin, which Qt keeps where the screen's
// native origin is: a rectangle's native pixels come from the screen that holds its centre (the
// primary screen where none does), not from its logical coordinates times one ratio.
QRect toNative(const QRect& logical);
// The way back: native pixels of the desktop (an X11 window's place) in Qt's coordinates.
QRect toLogical(const QRect& native);

} // namespace velmora::NativeGeometry
