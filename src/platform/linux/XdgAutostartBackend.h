#pragma once

#include "platform/AutostartBackend.h"

#include <QStringList>

namespace velmora {

class DesktopEntry;

// Start at login through an XDG autostart entry: "$XDG_CONFIG_HOME/autostart/velmora.desktop".
// A system entry of the same name in "$XDG_CONFIG_DIRS/autostart" counts as well; switching it
// off writes a user entry with Hidden=true over it. Desktops never ask for approval here.
class XdgAutostartBackend final : public AutostartBackend
{
public:
    enum ErrorCode { folderNotCreated = 1, entryNotWritten = 2, entryNotRemoved = 3 };

    struct Locations
    {
        QString configHome;     // the user's configuration folder ("~/.config")
        QStringList configDirs; // the system's, most important first ("/etc/xdg")
        QString programPath;    // the absolute path the entry starts
    };

    static inline const QString fileName = QStringLiteral("velmora.desktop");

    explicit XdgAutostartBackend(Locations locations);

    // The folders named by the XDG variables (with their defaults) and this program's path.
    static Locations locationsFromEnvironment();

    Status status() const override;
    std::optional<Failure> registerItem() override;
    std::optional<Failure> unregisterItem() override;

    QString userEntryPath() const;

    // The Exec= value that starts `program` with no arguments: the path in double quotes with
    // '"', '`', '$' and '\' escaped and '%' doubled, then written as a Desktop Entry string.
    static QString execValue(const QString& program);
    // A whole entry that starts `program`.
    static QByteArray entryText(const QString& program);

private:
    // The first system entry of our name, or an empty path.
    QString systemEntryPath() const;
    static bool startsProgram(const DesktopEntry& entry);
    std::optional<Failure> writeUserEntry(const QByteArray& text);

    Locations m_locations;
};

} // namespace velmora
