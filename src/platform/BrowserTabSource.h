#pragma once

#include <QString>

#include <optional>

namespace velmora {

// Engine families of the supported browsers; a source reads the frontmost tab of a family
// only when it has a reader for that family's own files or interface.
enum class BrowserFamily { safari, chromium, firefox };

// What is known of the frontmost browser window when its tab is asked for.
struct BrowserTabQuery
{
    QString appId;       // application id (a reverse-DNS id or a desktop-entry id)
    QString appName;     // the browser's application name
    BrowserFamily family = BrowserFamily::chromium;
    qint64 pid = 0;      // process of the frontmost window; 0 when unknown
    QString windowTitle; // title of the frontmost window; empty when unknown
    quint32 windowId = 0; // the frontmost window in the window system; 0 when unknown

    bool operator==(const BrowserTabQuery&) const = default;
};

// Answers the host of the frontmost tab of a browser. Only the host ever leaves a source:
// in ASCII (punycode) form, lower case. Addresses are never kept or logged.
class BrowserTabSource
{
public:
    virtual ~BrowserTabSource() = default;

    // Whether this source has any way of reading the tabs of the family. Called on the main
    // thread; cheap.
    virtual bool canRead(BrowserFamily family) const = 0;

    // Blocks while the browser's state is read. Runs on a worker thread, possibly for two
    // browsers at once, so whatever it keeps between calls is locked. None when the read failed;
    // an empty host when the front window shows no site that may be booked to a host (a private
    // window, or one the browser's files do not account for).
    virtual std::optional<QString> frontTabHost(const BrowserTabQuery& query) const = 0;
};

} // namespace velmora
