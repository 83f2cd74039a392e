#pragma once

#include <QByteArray>
#include <QRect>

namespace velmora {

// The rectangle of a window with the frame its window manager draws around it: the client's
// rectangle grown by _NET_FRAME_EXTENTS (four 32-bit values: left, right, top, bottom, as the
// property's 16 bytes). Anything but 16 bytes leaves the rectangle as it is; a side beyond the
// X coordinate range (any client can write the property) is cut to it.
QRect withFrameExtents(const QRect& client, const QByteArray& extents);

} // namespace velmora
