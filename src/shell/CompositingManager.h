#pragma once

#include <QByteArray>

namespace velmora {

// Whether a compositing manager draws the desktop. Without one a translucent top-level window is
// drawn black, so windows with see-through parts fall back to opaque ones.
namespace CompositingManager {

// X11: the _NET_WM_CM_S<screen> selection has an owner. Wayland always composites; any other
// platform (offscreen, none) answers false.
bool isRunning();

// The X11 answer for one display ("" means $DISPLAY); false when it cannot be reached.
bool isRunningOnX11(const QByteArray& display = {});

} // namespace CompositingManager
} // namespace velmora
