#pragma once

#include "platform/CompositorSource.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <memory>

class QSocketNotifier;

namespace velmora {

class XcbConnection;

// Follows the compositing manager on X11: it owns the selection _NET_WM_CM_S<screen>. One
// connection of our own asks for the owner once, with a bounded wait, and then hears every change
// as an XFixes selection event (a new owner, its window destroyed, its client gone), so asking
// costs nothing. A server it cannot reach, or one without XFixes, reports no compositor.
class X11CompositorSource final : public CompositorSource
{
    Q_OBJECT
public:
    // display: an X display name; empty means $DISPLAY.
    explicit X11CompositorSource(const QByteArray& display = {}, QObject* parent = nullptr);
    ~X11CompositorSource() override;

    // The server is reached and tells about the selection's changes.
    bool isWatching() const { return m_notifier != nullptr; }
    bool isRunning() const override { return m_running; }

private:
    void readEvents();
    void setRunning(bool running);

    std::unique_ptr<XcbConnection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    uint8_t m_selectionNotify = 0; // the XFixes selection event's code on this server
    bool m_running = false;
};

} // namespace velmora
