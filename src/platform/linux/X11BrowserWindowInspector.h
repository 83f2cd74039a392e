#pragma once

#include "platform/linux/BrowserWindowInspector.h"

#include <QByteArray>

namespace velmora {

// Reads a browser window's WM_CLASS and WM_WINDOW_ROLE and counts its kind among the window
// manager's _NET_CLIENT_LIST, on a connection of its own for each call (so calls from worker
// threads share nothing). Every reply is waited for within one bound.
class X11BrowserWindowInspector final : public BrowserWindowInspector
{
public:
    // display empty: $DISPLAY.
    explicit X11BrowserWindowInspector(QByteArray display = {});

    std::optional<BrowserWindowFacts> inspect(quint32 window) const override;

private:
    QByteArray m_display;
};

} // namespace velmora
