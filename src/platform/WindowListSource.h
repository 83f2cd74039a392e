#pragma once

#include <QRect>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace velmora {

// One top-level window as the window manager stacks it. Fields the window system did not give
// stay empty (0 for the number and the process).
struct ListedWindow
{
    quint32 number = 0;        // the X client window
    qint64 pid = 0;            // the owning process; 0 when unknown
    std::optional<int> layer;  // 0 for normal windows, 3 for keep-above, higher for panels and docks
    std::optional<QRect> bounds; // with its frame; logical pixels, origin at the top left of the primary screen
    bool onScreen = false;     // mapped and on some screen

    bool operator==(const ListedWindow&) const = default;
};

// The desktop's managed windows, front to back. Main thread.
class WindowListSource
{
public:
    virtual ~WindowListSource() = default;
    // Nothing when the list cannot be read (no display, no window manager).
    virtual std::optional<std::vector<ListedWindow>> windows() = 0;

    // For a caller that would otherwise read the list again and again to see whether it moved:
    // while following, changeCount() grows whenever the window system reports something that
    // can change what windows() answers (a window mapped, unmapped, moved, resized or
    // restacked, another window made active). Reading the count asks the window system
    // nothing. Nothing while not following, or when this source cannot tell: then only a fresh
    // windows() says.
    virtual void followChanges(bool on) = 0;
    virtual std::optional<quint64> changeCount() = 0;
};

} // namespace velmora
