#pragma once

#include "platform/WindowListSource.h"

#include <QByteArray>

#include <QRect>

#include <functional>
#include <memory>

namespace velmora {

class XcbConnection;

// The managed windows of an EWMH window manager, front to back: _NET_CLIENT_LIST_STACKING with
// each window's _NET_WM_PID, place on the root window with its frame (_NET_FRAME_EXTENTS) and
// layer (keep-above 3, docks, panels and notifications above that), in the coordinates
// `toLogical` turns the server's pixels into (the pixels themselves where none is given). A
// connection of its own; every reply is waited for with a bound, so a stuck server cannot stall
// the caller.
class X11WindowList final : public WindowListSource
{
public:
    using ToLogical = std::function<QRect(const QRect&)>;
    explicit X11WindowList(const QByteArray& display = {}, ToLogical toLogical = {});
    ~X11WindowList() override;

    std::optional<std::vector<ListedWindow>> windows() override;
    bool isConnected() const;

private:
    struct Atoms;
    std::unique_ptr<XcbConnection> m_connection;
    std::unique_ptr<Atoms> m_atoms;
    ToLogical m_toLogical;
};

} // namespace velmora
