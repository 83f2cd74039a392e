#include "platform/linux/X11CompositorSource.h"

#include "platform/linux/PlatformLog.h"
#include "platform/linux/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xfixes.h>

#include <array>

namespace velmora {

namespace {

constexpr int kReplyTimeoutMs = 1000; // a stuck server must not hold up the start

} // namespace

X11CompositorSource::X11CompositorSource(const QByteArray& display, QObject* parent)
    : CompositorSource(parent), m_connection(std::make_unique<XcbConnection>(display))
{
    const xcb_query_extension_reply_t* xfixes = m_connection->extension(&xcb_xfixes_id);
    if (!xfixes) {
        if (m_connection->isUsable())
            qCWarning(lcPlatform, "X server without XFixes: the compositing manager cannot be followed");
        return;
    }
    xcb_connection_t* c = m_connection->get();
    // XFixes answers nothing before the client has said which version it speaks.
    const XcbReply<xcb_xfixes_query_version_reply_t> version(static_cast<xcb_xfixes_query_version_reply_t*>(
        m_connection->waitForReply(xcb_xfixes_query_version(c, 1, 0).sequence, kReplyTimeoutMs)));
    if (!version)
        return;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_connection->screenNumber());
    const std::array<XcbConnection::AtomName, 1> atoms{{{&m_selection, name.constData()}}};
    m_connection->internAtoms(atoms, kReplyTimeoutMs);
    if (m_selection == XCB_ATOM_NONE)
        return;
    m_selectionNotify = uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    // Changes are selected before the owner is asked, so none falls between the two.
    xcb_xfixes_select_selection_input(c, m_connection->root(), m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    const XcbReply<xcb_get_selection_owner_reply_t> owner(static_cast<xcb_get_selection_owner_reply_t*>(
        m_connection->waitForReply(xcb_get_selection_owner(c, m_selection).sequence, kReplyTimeoutMs)));
    m_running = owner && owner->owner != XCB_WINDOW_NONE;
    m_notifier = new QSocketNotifier(qintptr(xcb_get_file_descriptor(c)), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11CompositorSource::readEvents);
    // Waiting for the replies may have queued events already: they come after the state asked
    // for, so reading them in order ends on the newest.
    readEvents();
}

X11CompositorSource::~X11CompositorSource()
{
    delete m_notifier; // before the connection closes its socket
}

void X11CompositorSource::readEvents()
{
    xcb_connection_t* c = m_connection->get();
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
        const XcbReply<xcb_generic_event_t> event(raw);
        if ((event->response_type & 0x7f) != m_selectionNotify)
            continue;
        const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event.get());
        if (e->selection != m_selection)
            continue;
        // A new owner may be none; a destroyed window or a closed client leaves none.
        setRunning(e->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && e->owner != XCB_WINDOW_NONE);
    }
    if (xcb_connection_has_error(c) && m_notifier) {
        // The server is gone: nothing is drawn by a compositor any more, and nothing more will come.
        m_notifier->setEnabled(false);
        setRunning(false);
    }
}

void X11CompositorSource::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged(running);
}

} // namespace velmora
