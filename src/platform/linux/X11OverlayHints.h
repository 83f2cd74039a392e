#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace velmora {

class XcbConnection;

// What an overlay window needs from X11 beyond what Qt sets: to be on every desktop, and proof
// that clicks pass through it (an empty input shape). A connection of its own.
class X11OverlayHints final
{
public:
    explicit X11OverlayHints(const QByteArray& display = {});
    ~X11OverlayHints();

    bool isConnected() const;
    // Sets _NET_WM_DESKTOP to "all desktops" and waits until the server has it, so that it
    // holds before the window is mapped. False when it could not be set.
    bool putOnAllDesktops(quint32 window);
    // True only when the shape extension reports no input rectangle at all for the window.
    bool hasEmptyInputShape(quint32 window);

private:
    std::unique_ptr<XcbConnection> m_connection;
};

} // namespace velmora
