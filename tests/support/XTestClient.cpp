#include "support/XTestClient.h"

#include "support/EventLoopWait.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>

#include <unistd.h>

namespace velmora::test {

xcb_atom_t XTestClient::atom(const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t XTestClient::createWindow(int x, int y, int width, int height)
{
    const xcb_window_t w = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, w, root(), int16_t(x), int16_t(y), uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    return w;
}

void XTestClient::setText(xcb_window_t w, const char* property, const char* type, const QByteArray& value)
{
    setRaw(w, property, type, 8, uint32_t(value.size()), value.constData());
}

void XTestClient::setCardinals(xcb_window_t w, const char* property, const char* type,
                               const QList<quint32>& values)
{
    setRaw(w, property, type, 32, uint32_t(values.size()), values.constData());
}

void XTestClient::setRaw(xcb_window_t w, const char* property, const char* type, uint8_t format, uint32_t count,
                         const void* data)
{
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, w, atom(property), atom(type), format, count, data);
}

void XTestClient::setWmClass(xcb_window_t w, const QByteArray& instance, const QByteArray& klass)
{
    setText(w, "WM_CLASS", "STRING", instance + '\0' + klass + '\0');
}

void XTestClient::setActive(xcb_window_t w)
{
    setCardinals(root(), "_NET_ACTIVE_WINDOW", "WINDOW", {w});
}

void XTestClient::map(xcb_window_t w)
{
    xcb_map_window(m_connection, w);
}

void XTestClient::unmap(xcb_window_t w)
{
    xcb_unmap_window(m_connection, w);
}

bool XTestClient::mapManaged(xcb_window_t w)
{
    // Openbox sets WM_STATE once it manages the window. A map request that reaches it while it
    // is still starting can be dropped, so the request is repeated until it is taken.
    const QDeadlineTimer deadline(kGenerousWaitMs);
    for (int i = 0; !hasProperty(w, "WM_STATE"); ++i) {
        if (deadline.hasExpired())
            return false;
        if (i % 10 == 0)
            map(w);
        sync();
        QThread::msleep(50);
    }
    return true;
}

xcb_window_t XTestClient::openWindow(const QByteArray& instance, const QByteArray& klass, const QString& title)
{
    const xcb_window_t w = createWindow(50, 50, 400, 300);
    setWmClass(w, instance, klass);
    setCardinals(w, "_NET_WM_PID", "CARDINAL", {quint32(getpid())});
    setTitle(w, title);
    return mapManaged(w) ? w : 0;
}

void XTestClient::setTitle(xcb_window_t w, const QString& title)
{
    setText(w, "_NET_WM_NAME", "UTF8_STRING", title.toUtf8());
    sync();
}

void XTestClient::requestMove(xcb_window_t w, const QPoint& topLeft)
{
    // The window's own gravity, x and y given, sent with the source indication of a pager.
    constexpr uint32_t kXGiven = 1u << 8;
    constexpr uint32_t kYGiven = 1u << 9;
    constexpr uint32_t kFromPager = 2u << 12;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = atom("_NET_MOVERESIZE_WINDOW");
    message.data.data32[0] = kXGiven | kYGiven | kFromPager;
    message.data.data32[1] = uint32_t(topLeft.x());
    message.data.data32[2] = uint32_t(topLeft.y());
    xcb_send_event(m_connection, 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    sync();
}

void XTestClient::sync()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

QList<quint32> XTestClient::cardinals(xcb_window_t w, const char* property)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, w, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* items = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return QList<quint32>(items, items + xcb_get_property_value_length(reply.get()) / 4);
}

bool XTestClient::hasProperty(xcb_window_t w, const char* property)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, w, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

bool XTestClient::hasSelectionOwner(const char* selection)
{
    const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom(selection)), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

uint32_t XTestClient::allEventMasks(xcb_window_t w)
{
    const XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, w), nullptr));
    return reply ? reply->all_event_masks : 0;
}

QRect XTestClient::clientRect(xcb_window_t w)
{
    const XcbReply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, w), nullptr));
    const XcbReply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, w, root(), 0, 0), nullptr));
    return g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
}

QRect XTestClient::frameRect(xcb_window_t w)
{
    // The window manager reparents a client into its frame: the ancestor just below the root.
    xcb_window_t top = w;
    for (int depth = 0; depth < 16; ++depth) {
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, top), nullptr));
        if (!tree)
            return {};
        if (tree->parent == root() || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    const XcbReply<xcb_get_geometry_reply_t> g(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, top), nullptr));
    if (!g)
        return {};
    // The position is the outer corner of the border; the size leaves the border out.
    return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

} // namespace velmora::test
