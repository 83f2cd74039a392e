#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

class DesktopAppCatalog;

// What a window and its process tell about the application behind them. Every field is
// outside input: the window's owner writes the properties, the process names itself.
struct WindowFacts
{
    QString gtkApplicationId;    // _GTK_APPLICATION_ID
    QString kdeDesktopFile;      // _KDE_NET_WM_DESKTOP_FILE
    QByteArray cgroup;           // contents of /proc/<pid>/cgroup
    QString wmClassInstance;     // WM_CLASS, first string
    QString wmClassClass;        // WM_CLASS, second string
    QString executable;          // file name of /proc/<pid>/exe, else /proc/<pid>/comm

    bool operator==(const WindowFacts&) const = default;
};

// Names a window's application by its desktop-entry id, trying in turn what the window
// declares, the app scope its process runs in, its WM_CLASS, and its executable.
class AppIdResolver final
{
public:
    explicit AppIdResolver(const DesktopAppCatalog& catalog) : m_catalog(catalog) {}

    // The id, or empty when nothing usable is known.
    QString resolve(const WindowFacts& facts) const;

    // The desktop-entry id in a Flatpak, snap or systemd app scope, or empty; never an
    // id that isAcceptableAppId refuses.
    static QString appIdFromCgroup(const QByteArray& procCgroup);
    // False for an id that could name a path or corrupt a log line: empty, holding '/',
    // NUL or another control character, or starting with '.'.
    static bool isAcceptableAppId(const QString& id);

private:
    const DesktopAppCatalog& m_catalog;
};

} // namespace velmora
