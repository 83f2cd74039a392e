#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velmora {

// What the window system shows of a Chromium-family browser window. A private window looks like
// any other there (same class, role and title form), so the reader counts the browser's windows
// against the ones its session files know.
struct BrowserWindowFacts
{
    QString instance; // WM_CLASS instance: "<name> (<path>)" for a browser given a user-data-dir
    QString role;     // WM_WINDOW_ROLE: "browser" for a tabbed window, "pop-up" for a pop-up
    // Managed windows with this window's WM_CLASS whose role is "browser" or "pop-up", this one
    // included when it is one of them.
    int browserWindows = 0;

    bool operator==(const BrowserWindowFacts&) const = default;
};

class BrowserWindowInspector
{
public:
    virtual ~BrowserWindowInspector() = default;
    // Any thread, several at once; blocks briefly. None when the window cannot be read.
    virtual std::optional<BrowserWindowFacts> inspect(quint32 window) const = 0;
};

} // namespace velmora
