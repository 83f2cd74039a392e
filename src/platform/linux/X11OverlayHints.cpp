#include "platform/linux/X11OverlayHints.h"

#include "platform/linux/XcbConnection.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>


namespace velmora {

namespace {

constexpr int kReplyTimeoutMs = 1000;

} // namespace

X11OverlayHints::X11OverlayHints(const QByteArray& display) : m_connection(std::make_unique<XcbConnection>(display)) {}

X11OverlayHints::~X11OverlayHints() = default;

bool X11OverlayHints::isConnected() const
{
    return m_connection->isUsable();
}

bool X11OverlayHints::hasEmptyInputShape(quint32 window)
{
    if (!m_connection->isUsable() || window == 0 || !m_connection->extension(&xcb_shape_id))
        return false;
    xcb_connection_t* c = m_connection->get();
    XcbReply<xcb_shape_query_version_reply_t> version(static_cast<xcb_shape_query_version_reply_t*>(
        m_connection->waitForReply(xcb_shape_query_version(c).sequence, kReplyTimeoutMs)));
    // Input shapes came with version 1.1.
    if (!version || (version->major_version < 1 || (version->major_version == 1 && version->minor_version < 1)))
        return false;
    XcbReply<xcb_shape_get_rectangles_reply_t> rects(static_cast<xcb_shape_get_rectangles_reply_t*>(
        m_connection->waitForReply(xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT).sequence, kReplyTimeoutMs)));
    return rects && rects->rectangles_len == 0;
}

} // namespace velmora
