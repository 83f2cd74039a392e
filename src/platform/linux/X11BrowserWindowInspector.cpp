#include "platform/linux/X11BrowserWindowInspector.h"

#include "platform/linux/XcbConnection.h"

#include <QList>

#include <xcb/xcb.h>

#include <chrono>
#include <vector>

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

// One bound for the whole inspection: a stuck server costs the worker this long at most.
constexpr std::chrono::milliseconds kTimeout{1000};
constexpr quint32 kMaxClients = 4096;
constexpr quint32 kMaxClassBytes = 1024;
constexpr quint32 kMaxRoleBytes = 256;

struct WindowClass
{
    QByteArray instance;
    QByteArray klass;
    QByteArray role;
};

class Reader
{
public:
    explicit Reader(const XcbConnection& x) : m_x(x), m_deadline(Clock::now() + kTimeout) {}

    xcb_get_property_cookie_t ask(xcb_window_t window, xcb_atom_t property, quint32 maxBytes) const
    {
        return xcb_get_property(m_x.get(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, (maxBytes + 3) / 4);
    }

    // The 8-bit value, or none after an error, a time-out, another format or a value cut short.
    std::optional<QByteArray> text(xcb_get_property_cookie_t cookie)
    {
        const XcbReply<xcb_get_property_reply_t> reply = wait(cookie);
        if (!reply)
            return std::nullopt;
        if (reply->type == XCB_ATOM_NONE)
            return QByteArray(); // not set
        if (reply->format != 8 || reply->bytes_after > 0)
            return std::nullopt;
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    XcbReply<xcb_get_property_reply_t> wait(xcb_get_property_cookie_t cookie)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        if (m_timedOut || left <= 0) {
            m_timedOut = true;
            xcb_discard_reply(m_x.get(), cookie.sequence);
            return nullptr;
        }
        XcbReply<xcb_get_property_reply_t> reply(
            static_cast<xcb_get_property_reply_t*>(m_x.waitForReply(cookie.sequence, int(left))));
        if (!reply && Clock::now() >= m_deadline)
            m_timedOut = true;
        return reply;
    }

    bool timedOut() const { return m_timedOut; }

private:
    const XcbConnection& m_x;
    const Clock::time_point m_deadline;
    bool m_timedOut = false;
};

// WM_CLASS is two NUL-terminated strings: instance, then class.
std::optional<WindowClass> classOf(Reader& reader, xcb_get_property_cookie_t wmClass, xcb_get_property_cookie_t role)
{
    const std::optional<QByteArray> names = reader.text(wmClass);
    const std::optional<QByteArray> roleName = reader.text(role);
    if (!names || !roleName)
        return std::nullopt;
    const QList<QByteArray> parts = names->split('\0');
    return WindowClass{parts.value(0), parts.value(1), *roleName};
}

bool isBrowserRole(const QByteArray& role)
{
    return role == "browser" || role == "pop-up";
}

} // namespace

X11BrowserWindowInspector::X11BrowserWindowInspector(QByteArray display) : m_display(std::move(display)) {}

std::optional<BrowserWindowFacts> X11BrowserWindowInspector::inspect(quint32 window) const
{
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    const XcbConnection x(m_display);
    if (!x.isUsable())
        return std::nullopt;
    xcb_atom_t roleAtom = XCB_ATOM_NONE;
    xcb_atom_t clientList = XCB_ATOM_NONE;
    const XcbConnection::AtomName names[] = {{&roleAtom, "WM_WINDOW_ROLE"}, {&clientList, "_NET_CLIENT_LIST"}};
    x.internAtoms(names, int(kTimeout.count()));
    if (roleAtom == XCB_ATOM_NONE || clientList == XCB_ATOM_NONE)
        return std::nullopt;

    Reader reader(x);
    const xcb_get_property_cookie_t frontClass = reader.ask(window, XCB_ATOM_WM_CLASS, kMaxClassBytes);
    const xcb_get_property_cookie_t frontRole = reader.ask(window, roleAtom, kMaxRoleBytes);
    const xcb_get_property_cookie_t listCookie = reader.ask(x.root(), clientList, kMaxClients * 4);
    const std::optional<WindowClass> front = classOf(reader, frontClass, frontRole);
    const XcbReply<xcb_get_property_reply_t> list = reader.wait(listCookie);
    if (!front || !list || list->format != 32 || list->bytes_after > 0)
        return std::nullopt;

    // Every client's class and role asked at once, then read: one round trip for all of them.
    const int count = xcb_get_property_value_length(list.get()) / 4;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> asked;
    asked.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        asked.emplace_back(reader.ask(ids[i], XCB_ATOM_WM_CLASS, kMaxClassBytes), reader.ask(ids[i], roleAtom, kMaxRoleBytes));
    x.sendBatch();

    BrowserWindowFacts facts{QString::fromUtf8(front->instance), QString::fromUtf8(front->role), 0};
    for (const auto& [wmClass, role] : asked) {
        // A window that went away meanwhile answers with an error and is simply not counted.
        const std::optional<WindowClass> other = classOf(reader, wmClass, role);
        if (other && other->instance == front->instance && other->klass == front->klass && isBrowserRole(other->role))
            ++facts.browserWindows;
    }
    if (reader.timedOut())
        return std::nullopt;
    return facts;
}

} // namespace velmora
