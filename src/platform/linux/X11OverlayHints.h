#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace velmora {

class XcbConnection;

// Proof that clicks pass through an overlay window: its input shape is empty. A connection of
// its own.
class X11OverlayHints final
{
public:
    explicit X11OverlayHints(const QByteArray& display = {});
    ~X11OverlayHints();

    bool isConnected() const;
    // True only when the shape extension reports no input rectangle at all for the window.
    bool hasEmptyInputShape(quint32 window);

private:
    std::unique_ptr<XcbConnection> m_connection;
};

} // namespace velmora
