#include "platform/linux/ChromiumSession.h"

#include "platform/linux/BrowserHost.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace velmora::ChromiumSession {
namespace {

constexpr qint32 kVersion = 3;

// The commands that say which page is in front; every other one is skipped.
enum Command : quint8 {
    kSetTabWindow = 0,                 // window id, tab id
    kSetTabIndexInWindow = 2,          // tab id, index
    kUpdateTabNavigation = 6,          // a pickle: size, tab id, navigation index, URL, title, ...
    kSetSelectedNavigationIndex = 7,   // tab id, navigation index
    kSetSelectedTabInIndex = 8,        // window id, tab index
    kSetWindowType = 9,                // window id, type
    kTabClosed = 16,                   // tab id, padding, time
    kWindowClosed = 17,                // window id, padding, time
    kSetActiveWindow = 20,             // window id
    kLastActiveTime = 21,              // tab id, padding, time
};

constexpr qint32 kTypeNormal = 0;
constexpr qint32 kTypePopup = 1;

struct Window
{
    qint32 selectedIndex = -1;
    qint32 type = kTypeNormal;
    bool closed = false;
};

struct Tab
{
    std::optional<qint32> window;
    qint32 index = -1;
    qint32 selectedNavigation = -1;
    std::optional<qint64> lastActive;
    bool closed = false;
};

// Little-endian integers of one record's payload, read where `has` said there is room.
class Payload
{
public:
    explicit Payload(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool has(qsizetype bytes) const { return m_bytes.size() >= bytes; }
    template <typename T>
    T at(qsizetype offset) const
    {
        T value{};
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        return qFromLittleEndian(value);
    }
    QByteArrayView slice(qsizetype offset, qsizetype length) const { return m_bytes.sliced(offset, length); }

private:
    QByteArrayView m_bytes;
};

// A record that begins with one id, or with two int32 values, handed to `apply`; false when the
// record is too short for that.
template <typename F>
bool withId(const Payload& p, F apply)
{
    if (!p.has(4))
        return false;
    apply(p.at<qint32>(0));
    return true;
}

template <typename F>
bool withPair(const Payload& p, F apply)
{
    if (!p.has(8))
        return false;
    apply(p.at<qint32>(0), p.at<qint32>(4));
    return true;
}

quint64 navigationKey(qint32 tab, qint32 navigation)
{
    return (quint64(quint32(tab)) << 32) | quint32(navigation);
}

class Replay
{
public:
    // False when a record we rely on is shorter than its layout.
    bool apply(quint8 command, const Payload& p)
    {
        switch (command) {
        case kSetTabWindow:
            return withPair(p, [this](qint32 window, qint32 tab) {
                m_windows[window];
                m_tabs[tab].window = window;
            });
        case kSetTabIndexInWindow:
            return withPair(p, [this](qint32 tab, qint32 index) { m_tabs[tab].index = index; });
        case kUpdateTabNavigation:
            return navigation(p);
        case kSetSelectedNavigationIndex:
            return withPair(p, [this](qint32 tab, qint32 index) { m_tabs[tab].selectedNavigation = index; });
        case kSetSelectedTabInIndex:
            return withPair(p, [this](qint32 window, qint32 index) { m_windows[window].selectedIndex = index; });
        case kSetWindowType:
            return withPair(p, [this](qint32 window, qint32 type) { m_windows[window].type = type; });
        case kTabClosed:
            return withId(p, [this](qint32 tab) { m_tabs[tab].closed = true; });
        case kWindowClosed:
            return withId(p, [this](qint32 window) { m_windows[window].closed = true; });
        case kSetActiveWindow:
            return withId(p, [this](qint32 window) { m_activeWindow = window; });
        case kLastActiveTime:
            if (!p.has(16))
                return false;
            m_tabs[p.at<qint32>(0)].lastActive = p.at<qint64>(8);
            return true;
        default:
            return true; // a record we have no use for
        }
    }

    Summary summary() const
    {
        Summary s;
        QHash<qint32, int> openTabs; // per window
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
            if (const Window* w = openWindow(it.value()))
                if (w->type == kTypeNormal || w->type == kTypePopup)
                    ++openTabs[*it->window];
        s.openWindows = int(openTabs.size());
        if (const std::optional<qint32> tab = frontTab())
            s.frontHost = hostOf(*tab);
        return s;
    }

private:
    // A pickle: its payload size, then tab id, navigation index, the URL as an int32 length and
    // its bytes padded to 4; what follows (title, page state) is not needed.
    bool navigation(const Payload& p)
    {
        if (!p.has(4))
            return false;
        const quint32 declared = p.at<quint32>(0);
        if (declared > quint32(p.size() - 4) || declared < 12)
            return false;
        const Payload body(p.slice(4, qsizetype(declared)));
        const qint32 urlLength = body.at<qint32>(8);
        if (urlLength < 0 || urlLength > body.size() - 12)
            return false;
        const qint32 tab = body.at<qint32>(0);
        m_urls.insert(navigationKey(tab, body.at<qint32>(4)), body.slice(12, urlLength));
        m_tabs[tab]; // the tab exists from its first page on
        return true;
    }

    // The tab's window while both are open; null otherwise.
    const Window* openWindow(const Tab& tab) const
    {
        if (tab.closed || !tab.window)
            return nullptr;
        const auto w = m_windows.constFind(*tab.window);
        return w == m_windows.cend() || w->closed ? nullptr : &*w;
    }

    // The open tab at the window's selected index; none when no tab or more than one claims it.
    std::optional<qint32> selectedTab(qint32 windowId, const Window& window) const
    {
        if (window.selectedIndex < 0)
            return std::nullopt;
        std::optional<qint32> found;
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
            if (it->window != windowId || it->index != window.selectedIndex || !openWindow(it.value()))
                continue;
            if (found)
                return std::nullopt;
            found = it.key();
        }
        return found;
    }

    std::optional<qint32> frontTab() const
    {
        if (m_activeWindow) {
            const auto w = m_windows.constFind(*m_activeWindow);
            if (w != m_windows.cend() && !w->closed)
                return selectedTab(w.key(), *w);
        }
        // No usable "active window" record: the window whose selected tab was active last, when
        // exactly one is.
        std::optional<qint32> best;
        qint64 bestTime = std::numeric_limits<qint64>::min();
        bool tie = false;
        for (auto w = m_windows.cbegin(); w != m_windows.cend(); ++w) {
            if (w->closed)
                continue;
            const std::optional<qint32> tab = selectedTab(w.key(), *w);
            if (!tab)
                continue;
            const std::optional<qint64> time = m_tabs.value(*tab).lastActive;
            if (!time)
                continue;
            if (!best || *time > bestTime) {
                best = tab;
                bestTime = *time;
                tie = false;
            } else if (*time == bestTime) {
                tie = true;
            }
        }
        return tie ? std::nullopt : best;
    }

    std::optional<QString> hostOf(qint32 tab) const
    {
        const auto url = m_urls.constFind(navigationKey(tab, m_tabs.value(tab).selectedNavigation));
        if (url == m_urls.cend())
            return std::nullopt;
        return BrowserHost::ofUrl(QString::fromUtf8(*url));
    }

    QHash<qint32, Window> m_windows;
    QHash<qint32, Tab> m_tabs;
    QHash<quint64, QByteArrayView> m_urls; // (tab, navigation index) -> URL bytes in the file
    std::optional<qint32> m_activeWindow;
};

} // namespace

std::optional<Summary> replay(QByteArrayView file)
{
    if (file.size() < 8 || !file.startsWith(QByteArrayView("SNSS")))
        return std::nullopt;
    if (Payload(file).at<qint32>(4) != kVersion)
        return std::nullopt;

    Replay replay;
    qsizetype pos = 8;
    while (file.size() - pos >= 2) {
        const Payload header(file.sliced(pos, 2));
        const qsizetype size = header.at<quint16>(0);
        if (size == 0)
            return std::nullopt; // no room for the command id: not a record
        if (file.size() - pos - 2 < size)
            break; // cut short: the last whole record ends the replay
        const quint8 command = quint8(file[pos + 2]);
        if (!replay.apply(command, Payload(file.sliced(pos + 3, size - 1))))
            return std::nullopt;
        pos += 2 + size;
    }
    return replay.summary();
}

} // namespace velmora::ChromiumSession
