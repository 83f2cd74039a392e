#pragma once

#include "platform/linux/XcbConnection.h"

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

namespace velmora::test {

// The screen's pixels in `area` of the root window, as the X server shows them (32-bit RGB);
// null when the server gives no 24-bit picture.
inline QImage screenArea(const XcbConnection& x, const QRect& area)
{
    xcb_connection_t* c = x.get();
    XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), qint16(area.x()), qint16(area.y()),
                         quint16(area.width()), quint16(area.height()), ~0u),
        nullptr));
    if (!image || image->depth != 24)
        return {};
    return QImage(xcb_get_image_data(image.get()), area.width(), area.height(), QImage::Format_RGB32).copy();
}

// The whole root window.
inline QImage grabRoot(const XcbConnection& x)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
    return screenArea(x, QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
}

} // namespace velmora::test
