#pragma once

#include "platform/BrowserTabSource.h"

namespace velmora {

// Reads the frontmost tab from the browser's own session file. Firefox family: the running
// profile's sessionstore-backups/recovery.jsonlz4, checked against the window title, with a
// "host/..." word of the window title as fallback. Chromium-family and Safari tabs are not
// read (their time is booked to the browser application).
class LinuxBrowserTabSource final : public BrowserTabSource
{
public:
    // `home` is the user's home folder; `xdgConfigHome` defaults to "<home>/.config".
    explicit LinuxBrowserTabSource(QString home, QString xdgConfigHome = {});

    bool canRead(BrowserFamily family) const override;
    std::optional<QString> frontTabHost(const BrowserTabQuery& query) const override;

    // The host of the front tab of a session file's bytes, checked against `windowTitle`.
    static std::optional<QString> hostInSessionFile(const QByteArray& file, const QString& windowTitle);

private:
    QString m_home;
    QString m_xdgConfigHome;
};

} // namespace velmora
