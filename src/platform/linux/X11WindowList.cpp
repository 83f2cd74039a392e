#include "platform/linux/X11WindowList.h"

#include "platform/linux/FrameExtents.h"
#include "platform/linux/XcbConnection.h"

#include <xcb/xcb.h>

#include <cmath>
#include <cstring>

namespace velmora {

namespace {

constexpr int kReplyTimeoutMs = 500;
constexpr quint32 kMaxListedWindows = 4096;
constexpr int kLayerNormal = 0;
constexpr int kLayerAbove = 3;
constexpr int kLayerPanel = 20;
constexpr int kLayerPopup = 25;

// The 32-bit values of a CARDINAL property as its bytes; empty when it is something else.
QByteArray cardinals(const xcb_get_property_reply_t* reply)
{
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
}

} // namespace

struct X11WindowList::Atoms
{
    xcb_atom_t clientListStacking = XCB_ATOM_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t pid = XCB_ATOM_NONE;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t stateAbove = XCB_ATOM_NONE;
    xcb_atom_t stateHidden = XCB_ATOM_NONE;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t typeDock = XCB_ATOM_NONE;
    xcb_atom_t typeNotification = XCB_ATOM_NONE;
    xcb_atom_t typeDesktop = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
};

X11WindowList::X11WindowList(const QByteArray& display, ToLogical toLogical)
    : m_connection(std::make_unique<XcbConnection>(display))
    , m_atoms(std::make_unique<Atoms>())
    , m_toLogical(std::move(toLogical))
{
    if (!m_connection->isUsable())
        return;
    const XcbConnection::AtomName names[] = {
        {&m_atoms->clientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&m_atoms->activeWindow, "_NET_ACTIVE_WINDOW"},
        {&m_atoms->pid, "_NET_WM_PID"},
        {&m_atoms->state, "_NET_WM_STATE"},
        {&m_atoms->stateAbove, "_NET_WM_STATE_ABOVE"},
        {&m_atoms->stateHidden, "_NET_WM_STATE_HIDDEN"},
        {&m_atoms->windowType, "_NET_WM_WINDOW_TYPE"},
        {&m_atoms->typeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
        {&m_atoms->typeNotification, "_NET_WM_WINDOW_TYPE_NOTIFICATION"},
        {&m_atoms->typeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {&m_atoms->frameExtents, "_NET_FRAME_EXTENTS"},
    };
    m_connection->internAtoms(names, kReplyTimeoutMs);
}

X11WindowList::~X11WindowList() = default;

bool X11WindowList::isConnected() const
{
    return m_connection->isUsable();
}

void X11WindowList::followChanges(bool on)
{
    if (on == m_following || !m_connection->isUsable())
        return;
    xcb_connection_t* c = m_connection->get();
    // Selected only while someone follows: reports nobody reads would pile up at the server. The
    // managed windows' frames are the root's children, so their moves and resizes come as the
    // root's substructure reports; a window manager that does not frame its windows has the
    // windows themselves there.
    const uint32_t mask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE
                             : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(c, m_connection->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    takeReports();
    m_following = on;
}

std::optional<quint64> X11WindowList::changeCount()
{
    if (!m_following || !m_connection->isUsable())
        return std::nullopt;
    takeReports();
    if (!m_connection->isUsable())
        return std::nullopt; // reading found the server gone
    return m_changes;
}

void X11WindowList::takeReports()
{
    xcb_connection_t* c = m_connection->get();
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
        const XcbReply<xcb_generic_event_t> event(raw);
        bool changes = false;
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            changes = change->window == m_connection->root()
                      && (change->atom == m_atoms->clientListStacking || change->atom == m_atoms->activeWindow);
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
            changes = true;
            break;
        default:
            break; // a window created but not yet shown, an error of a request without a reply
        }
        if (changes && m_following)
            ++m_changes;
    }
}

std::optional<std::vector<ListedWindow>> X11WindowList::windows()
{
    if (!m_connection->isUsable() || m_atoms->clientListStacking == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_connection_t* c = m_connection->get();
    const xcb_window_t root = m_connection->root();
    XcbReply<xcb_get_property_reply_t> list(static_cast<xcb_get_property_reply_t*>(m_connection->waitForReply(
        xcb_get_property(c, 0, root, m_atoms->clientListStacking, XCB_ATOM_WINDOW, 0, kMaxListedWindows).sequence,
        kReplyTimeoutMs)));
    if (!list || list->format != 32 || list->type != XCB_ATOM_WINDOW)
        return std::nullopt;
    const int count = xcb_get_property_value_length(list.get()) / 4;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));

    struct Pending
    {
        xcb_window_t window;
        xcb_get_property_cookie_t pid, state, type, extents;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Pending> pending;
    pending.reserve(std::size_t(count));
    // The property lists bottom to top; the answer goes front to back.
    for (int i = count - 1; i >= 0; --i) {
        const xcb_window_t w = ids[i];
        pending.push_back(Pending{w, xcb_get_property(c, 0, w, m_atoms->pid, XCB_ATOM_CARDINAL, 0, 1),
                                  xcb_get_property(c, 0, w, m_atoms->state, XCB_ATOM_ATOM, 0, 32),
                                  xcb_get_property(c, 0, w, m_atoms->windowType, XCB_ATOM_ATOM, 0, 32),
                                  xcb_get_property(c, 0, w, m_atoms->frameExtents, XCB_ATOM_CARDINAL, 0, 4),
                                  xcb_get_window_attributes(c, w), xcb_get_geometry(c, w),
                                  xcb_translate_coordinates(c, w, root, 0, 0)});
    }
    if (!pending.empty())
        m_connection->sendBatch();
    const auto atomsOf = [](const xcb_get_property_reply_t* r) {
        std::vector<xcb_atom_t> atoms;
        if (r && r->format == 32) {
            const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            atoms.assign(a, a + xcb_get_property_value_length(r) / 4);
        }
        return atoms;
    };
    const auto has = [](const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom) {
        return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
    };

    std::vector<ListedWindow> result;
    result.reserve(pending.size());
    for (const Pending& p : pending) {
        XcbReply<xcb_get_property_reply_t> pid(
            static_cast<xcb_get_property_reply_t*>(m_connection->waitForReply(p.pid.sequence, kReplyTimeoutMs)));
        XcbReply<xcb_get_property_reply_t> state(
            static_cast<xcb_get_property_reply_t*>(m_connection->waitForReply(p.state.sequence, kReplyTimeoutMs)));
        XcbReply<xcb_get_property_reply_t> type(
            static_cast<xcb_get_property_reply_t*>(m_connection->waitForReply(p.type.sequence, kReplyTimeoutMs)));
        XcbReply<xcb_get_property_reply_t> extents(
            static_cast<xcb_get_property_reply_t*>(m_connection->waitForReply(p.extents.sequence, kReplyTimeoutMs)));
        XcbReply<xcb_get_window_attributes_reply_t> attributes(static_cast<xcb_get_window_attributes_reply_t*>(
            m_connection->waitForReply(p.attributes.sequence, kReplyTimeoutMs)));
        XcbReply<xcb_get_geometry_reply_t> geometry(
            static_cast<xcb_get_geometry_reply_t*>(m_connection->waitForReply(p.geometry.sequence, kReplyTimeoutMs)));
        XcbReply<xcb_translate_coordinates_reply_t> origin(static_cast<xcb_translate_coordinates_reply_t*>(
            m_connection->waitForReply(p.origin.sequence, kReplyTimeoutMs)));

        ListedWindow entry;
        entry.number = p.window;
        if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
            entry.pid = *static_cast<const quint32*>(xcb_get_property_value(pid.get()));
        const std::vector<xcb_atom_t> states = atomsOf(state.get());
        const std::vector<xcb_atom_t> types = atomsOf(type.get());
        if (has(types, m_atoms->typeDesktop))
            continue; // the desktop itself is no window of anybody's
        if (has(types, m_atoms->typeNotification))
            entry.layer = kLayerPopup;
        else if (has(types, m_atoms->typeDock))
            entry.layer = kLayerPanel;
        else if (has(states, m_atoms->stateAbove))
            entry.layer = kLayerAbove;
        else
            entry.layer = kLayerNormal;
        if (geometry && origin) {
            // The window as the user sees it: with the title bar and borders of its frame.
            const QRectF device = withFrameExtents(QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height),
                                                   cardinals(extents.get()));
            const QRect pixels = device.toRect();
            entry.bounds = m_toLogical ? m_toLogical(pixels) : pixels;
        }
        entry.onScreen = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                         && !has(states, m_atoms->stateHidden) && entry.bounds
                         && entry.bounds->intersects(QRect(QPoint(0, 0), QSize(32768, 32768)));
        result.push_back(entry);
    }
    return result;
}

} // namespace velmora
