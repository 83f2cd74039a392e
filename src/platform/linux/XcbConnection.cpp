#include "platform/linux/XcbConnection.h"

#include <xcb/xcbext.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace velmora {

XcbConnection::XcbConnection(const QByteArray& display)
{
    m_connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &m_screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < m_screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        m_root = it.data->root;
}

XcbConnection::~XcbConnection()
{
    // xcb_connect never returns null; an errored connection must still be freed.
    xcb_disconnect(m_connection);
}

bool XcbConnection::isUsable() const
{
    return m_connection && !xcb_connection_has_error(m_connection) && m_root != XCB_WINDOW_NONE;
}

const xcb_query_extension_reply_t* XcbConnection::extension(xcb_extension_t* id) const
{
    if (!isUsable())
        return nullptr;
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(m_connection, id);
    return data && data->present ? data : nullptr;
}

void* XcbConnection::waitForReply(unsigned int sequence, int timeoutMs) const
{
    if (!isUsable())
        return nullptr;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    xcb_flush(m_connection);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(m_connection, sequence, &reply, &error)) {
            std::free(error);
            return reply;
        }
        if (xcb_connection_has_error(m_connection))
            return nullptr;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            xcb_discard_reply(m_connection, sequence);
            return nullptr;
        }
        pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&socket, 1, int(left));
    }
}

void XcbConnection::sendBatch() const
{
    constexpr std::chrono::microseconds kBatchPause{1000};
    xcb_flush(m_connection);
    std::this_thread::sleep_for(kBatchPause);
}

void XcbConnection::internAtoms(std::span<const AtomName> names, int timeoutMs) const
{
    if (!isUsable())
        return;
    std::vector<unsigned int> sequences;
    sequences.reserve(names.size());
    for (const auto& [atom, name] : names)
        sequences.push_back(xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name).sequence);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const XcbReply<xcb_intern_atom_reply_t> reply(
            static_cast<xcb_intern_atom_reply_t*>(waitForReply(sequences[i], timeoutMs)));
        if (reply)
            *names[i].first = reply->atom;
    }
}

} // namespace velmora
