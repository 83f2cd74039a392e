#pragma once

#include "platform/AutostartBackend.h"

#include <QStringList>

namespace velmora {

class DesktopEntry;

// Start at login through an XDG autostart entry: "$XDG_CONFIG_HOME/autostart/velmora.desktop".
// A system entry of the same name in "$XDG_CONFIG_DIRS/autostart" counts as well; switching it
// off writes a user entry with Hidden=true over it. An entry counts as on only while it starts
// this very program. Desktops never ask for approval here.
class XdgAutostartBackend final : public AutostartBackend
{
public:
    struct Locations
    {
        QString configHome;     // the user's configuration folder ("~/.config")
        QStringList configDirs; // the system's, most important first ("/etc/xdg")
        QString programPath;    // the absolute path the entry starts
        QStringList searchPath; // where a bare program name in an entry is looked up ($PATH)
        bool programInBuildFolder = false;
    };

    static inline const QString fileName = QStringLiteral("velmora.desktop");

    explicit XdgAutostartBackend(Locations locations);

    // The folders named by the XDG variables (with their defaults), this program's path and $PATH.
    static Locations locationsFromEnvironment();

    Status status() const override;
    std::optional<Failure> registerItem() override;
    std::optional<Failure> unregisterItem() override;
    bool startsFromBuildFolder() const override { return m_locations.programInBuildFolder; }

    QString autostartFolder() const;
    QString userEntryPath() const;

    // The Exec= value that starts `program` with no arguments: the path in double quotes with
    // '"', '`', '$' and '\' escaped and '%' doubled, then written as a Desktop Entry string.
    static QString execValue(const QString& program);
    // A whole entry that starts `program`.
    static QByteArray entryText(const QString& program);
    // Whether the desktops' autostart readers start `program` from the entry written for it.
    // GLib checks the program of Exec= before it undoes "%%", and systemd's autostart generator
    // looks the program up with "%%" still in it and undoes '\' escapes twice; so a path with
    // '%' or '\' cannot be written in a form that both start.
    static bool launchableFromEntry(const QString& program);
    // Whether `program` lies inside a CMake build folder: one of its folders holds "CMakeCache.txt".
    static bool isInBuildFolder(const QString& program);

private:
    // The first system entry of our name, or an empty path.
    QString systemEntryPath() const;
    static bool startsAProgram(const DesktopEntry& entry);
    bool startsThisProgram(const DesktopEntry& entry) const;
    std::optional<Failure> writeUserEntry(const QByteArray& text);
    Failure failure(ErrorCode code, const QString& description) const;

    Locations m_locations;
};

} // namespace velmora
