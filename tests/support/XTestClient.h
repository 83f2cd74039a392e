#pragma once

#include "platform/linux/XcbConnection.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

namespace velmora::test {

// A client of a test X server that makes windows with chosen properties, the way toolkits and
// pagers do, and reads back what the server holds.
class XTestClient final
{
public:
    explicit XTestClient(const QByteArray& display) : m_x(display), m_connection(m_x.get()) {}

    bool usable() const { return m_x.isUsable(); }
    xcb_window_t root() const { return m_x.root(); }
    xcb_atom_t atom(const char* name);

    xcb_window_t createWindow(int x, int y, int width, int height);
    void setText(xcb_window_t w, const char* property, const char* type, const QByteArray& value);
    void setCardinals(xcb_window_t w, const char* property, const char* type, const QList<quint32>& values);
    // A property in any format: `count` items of `format` bits.
    void setRaw(xcb_window_t w, const char* property, const char* type, uint8_t format, uint32_t count,
                const void* data);
    void setWmClass(xcb_window_t w, const QByteArray& instance, const QByteArray& klass);
    // The root's _NET_ACTIVE_WINDOW, written by hand as a window manager would.
    void setActive(xcb_window_t w);
    void map(xcb_window_t w);
    void unmap(xcb_window_t w);
    // Maps the window and waits until the window manager manages it (sets WM_STATE); false when
    // it never does.
    bool mapManaged(xcb_window_t w);

    // A managed top-level window with WM_CLASS, _NET_WM_PID (this process) and a title; 0 when
    // the window manager never took it.
    xcb_window_t openWindow(const QByteArray& instance, const QByteArray& klass, const QString& title);
    void setTitle(xcb_window_t w, const QString& title);
    // Asks the window manager to move a managed window so that its client area starts at
    // `topLeft`, as a pager or a user's move would (_NET_MOVERESIZE_WINDOW).
    void requestMove(xcb_window_t w, const QPoint& topLeft);

    // Returns once the server has carried out everything sent so far.
    void sync();
    bool hasProperty(xcb_window_t w, const char* property);
    // A property of 32-bit items (CARDINAL, WINDOW, ATOM, ...); empty when the window has none.
    QList<quint32> cardinals(xcb_window_t w, const char* property);
    bool hasSelectionOwner(const char* selection);
    // The events that any client selects on the window, together.
    uint32_t allEventMasks(xcb_window_t w);
    // The window's area in root coordinates, without any frame.
    QRect clientRect(xcb_window_t w);
    // The outer rectangle of the frame the window manager put the window in (border included),
    // in root coordinates; the client's own rectangle when it has no frame.
    QRect frameRect(xcb_window_t w);

private:
    XcbConnection m_x;
    xcb_connection_t* m_connection = nullptr;
};

} // namespace velmora::test
