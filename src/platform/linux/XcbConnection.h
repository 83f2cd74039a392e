#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <utility>

namespace velmora {

// xcb hands out replies and events allocated with malloc; this owns one.
struct XcbFree
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// A connection of our own to the X server, separate from Qt's: event masks are per client, so
// what we select here never changes what Qt receives.
class XcbConnection final
{
public:
    // display: an X display name such as ":0"; empty means $DISPLAY.
    explicit XcbConnection(const QByteArray& display);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool isUsable() const;
    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    // The screen the display name chose (":0.1" is screen 1), whose root root() is.
    int screenNumber() const { return m_screenNumber; }
    // Whether the server offers the extension (its data is cached by xcb).
    const xcb_query_extension_reply_t* extension(xcb_extension_t* id) const;
    // The reply to a request sent on this connection, waited for at most timeoutMs: a server that
    // is grabbed by another client or stuck must not stall the caller's event loop. Null on an
    // error or time-out (a late reply is then thrown away). Free the reply with std::free.
    // Waiting may read events into xcb's queue: callers that watch the socket must drain it after.
    void* waitForReply(unsigned int sequence, int timeoutMs) const;
    // Sends what was asked and gives the server a moment to answer all of it. The server hands
    // replies over one by one as it makes them, so waiting for each in turn can wake the caller
    // once per reply; after this pause the first wait reads the whole batch in one go.
    void sendBatch() const;
    // Where to put an atom, and its name.
    using AtomName = std::pair<xcb_atom_t*, const char*>;
    // Interns every name, asked together and each answer waited for at most timeoutMs; an atom
    // that gets no answer is left as it was (XCB_ATOM_NONE).
    void internAtoms(std::span<const AtomName> names, int timeoutMs) const;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    int m_screenNumber = 0;
};

} // namespace velmora
