#include "shell/CompositingManager.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace velmora::CompositingManager {

bool isRunningOnX11(const QByteArray& display)
{
    int screen = 0;
    // A connection of its own: a one-off question, asked rarely, that must not disturb Qt's.
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()), nullptr);
    bool owned = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return owned;
}

bool isRunning()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return isRunningOnX11();
    return platform.startsWith(QLatin1String("wayland"));
}

} // namespace velmora::CompositingManager
