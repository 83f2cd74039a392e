#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

namespace velmora {

// A connection of our own to the X server, separate from Qt's: event masks are per client, so
// what we select here never changes what Qt receives.
class XcbConnection final
{
public:
    // display: an X display name such as ":0"; empty means $DISPLAY.
    explicit XcbConnection(const QByteArray& display);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool isUsable() const;
    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    // Whether the server offers the extension (its data is cached by xcb).
    const xcb_query_extension_reply_t* extension(xcb_extension_t* id) const;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace velmora
