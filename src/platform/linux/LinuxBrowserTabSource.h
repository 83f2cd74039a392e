#pragma once

#include "platform/BrowserTabSource.h"
#include "platform/linux/BrowserWindowInspector.h"
#include "platform/linux/ChromiumSession.h"
#include "platform/linux/FirefoxSession.h"
#include "platform/linux/SessionFileCache.h"

#include <memory>

namespace velmora {

// Reads the frontmost tab from the browser's own session file. Firefox family: the running
// profile's sessionstore-backups/recovery.jsonlz4, checked against the window title, with a
// "host/..." word of the window title as fallback. Chromium family: the newest Sessions/Session_*
// file of the profile in use, taken only while the session files account for every browser
// window the window system shows (a private window writes none, and looks like any other).
// Safari tabs are not read (their time is booked to the browser application). A session file is
// read again only when it changed; a Firefox session is decoded and walked piece by piece, in a
// few hundred KiB whatever its size.
class LinuxBrowserTabSource final : public BrowserTabSource
{
public:
    // `home` is the user's home folder; `xdgConfigHome` defaults to "<home>/.config". Without
    // `windows` no Chromium-family window can be told from a private one, so none gets a host.
    explicit LinuxBrowserTabSource(QString home, QString xdgConfigHome = {},
                                   std::unique_ptr<const BrowserWindowInspector> windows = nullptr);

    bool canRead(BrowserFamily family) const override;
    std::optional<QString> frontTabHost(const BrowserTabQuery& query) const override;

    // The host of the front tab of a session file's bytes, checked against `windowTitle`.
    static std::optional<QString> hostInSessionFile(const QByteArray& file, const QString& windowTitle);

private:
    std::optional<QString> firefoxTabHost(const BrowserTabQuery& query) const;
    std::optional<QString> chromiumTabHost(const BrowserTabQuery& query) const;
    std::optional<ChromiumSession::Summary> chromiumSessionOf(const QString& profile) const;

    QString m_home;
    QString m_xdgConfigHome;
    std::unique_ptr<const BrowserWindowInspector> m_windows;
    mutable SessionFileCache<FirefoxSession::Fronts> m_firefoxSessions;
    mutable SessionFileCache<ChromiumSession::Summary> m_chromiumSessions;
};

} // namespace velmora
