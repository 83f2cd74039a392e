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
// the caller. While following changes it hears the root window's reports on that connection
// (its children's configures, maps and unmaps, which are the managed windows' frames, and the
// stacking list and active window changing) and reads them only when asked for the count, so
// they wake nobody.
class X11WindowList final : public WindowListSource
{
public:
    using ToLogical = std::function<QRect(const QRect&)>;
    explicit X11WindowList(const QByteArray& display = {}, ToLogical toLogical = {});
    ~X11WindowList() override;

    std::optional<std::vector<ListedWindow>> windows() override;
    void followChanges(bool on) override;
    std::optional<quint64> changeCount() override;
    bool isConnected() const;

private:
    struct Atoms;
    // Reads the reports that wait on the connection, counting those that can change the list.
    void takeReports();

    std::unique_ptr<XcbConnection> m_connection;
    std::unique_ptr<Atoms> m_atoms;
    ToLogical m_toLogical;
    bool m_following = false;
    quint64 m_changes = 0;
};

} // namespace velmora
