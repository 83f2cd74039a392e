#include "support/ServerGrab.h"

#include <chrono>
#include <cstdlib>

namespace velmora::test {

ServerGrab::ServerGrab(const QByteArray& display) : m_connection(xcb_connect(display.constData(), nullptr))
{
    xcb_grab_server(m_connection);
    // The grabbing client itself is still served: its reply proves the grab is in force.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    m_releaser = std::thread([this] {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::seconds(4), [this] { return m_releaseAsked; });
        m_released = true;
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
    });
}

ServerGrab::~ServerGrab()
{
    release();
    m_releaser.join();
    xcb_disconnect(m_connection);
}

void ServerGrab::release()
{
    const std::lock_guard lock(m_mutex);
    m_releaseAsked = true;
    m_wake.notify_all();
}

} // namespace velmora::test
