#include "platform/linux/X11WindowCoverage.h"

#include "platform/linux/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

namespace velmora {

X11WindowCoverage::X11WindowCoverage(const QByteArray& display, QObject* parent)
    : WindowCoverageSource(parent), m_connection(std::make_unique<XcbConnection>(display))
{
    if (!m_connection->isUsable())
        return;
    m_notifier = new QSocketNotifier(qintptr(xcb_get_file_descriptor(m_connection->get())), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11WindowCoverage::readEvents);
}

X11WindowCoverage::~X11WindowCoverage()
{
    delete m_notifier; // before the connection closes its socket
}

bool X11WindowCoverage::isConnected() const
{
    return m_connection->isUsable();
}

void X11WindowCoverage::watch(quintptr windowId)
{
    xcb_connection_t* c = m_connection->get();
    if (!m_connection->isUsable())
        return;
    if (m_window != 0) {
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c, m_window, XCB_CW_EVENT_MASK, &none);
    }
    m_window = static_cast<quint32>(windowId);
    setCovered(false);
    if (m_window != 0) {
        const uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, m_window, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(c);
    // Flushing reads whatever the server sent meanwhile into xcb's queue, where the socket's
    // notifier never sees it: read it on the next turn.
    QMetaObject::invokeMethod(this, &X11WindowCoverage::readEvents, Qt::QueuedConnection);
}

void X11WindowCoverage::readEvents()
{
    xcb_connection_t* c = m_connection->get();
    while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
        const XcbReply<xcb_generic_event_t> event(raw);
        switch (event->response_type & 0x7f) {
        case XCB_VISIBILITY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_visibility_notify_event_t*>(event.get());
            if (e->window == m_window)
                setCovered(e->state == XCB_VISIBILITY_FULLY_OBSCURED);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            // An unmapped window gets no visibility events; it is off screen for other reasons,
            // and mapping it again reports its visibility afresh.
            const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get());
            if (e->window == m_window)
                setCovered(false);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get());
            if (e->window == m_window) {
                m_window = 0;
                setCovered(false);
            }
            break;
        }
        default:
            break;
        }
    }
    if (xcb_connection_has_error(c) && m_notifier)
        m_notifier->setEnabled(false); // the server is gone: nothing more will come
}

void X11WindowCoverage::setCovered(bool covered)
{
    if (covered == m_covered)
        return;
    m_covered = covered;
    Q_EMIT coverageChanged(covered);
}

} // namespace velmora
