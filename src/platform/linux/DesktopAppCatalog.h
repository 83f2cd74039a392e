#pragma once

#include "platform/AppCatalog.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

namespace velmora {

class DesktopEntry;

// The installed applications, read from the "applications" folders of the XDG data
// directories. An application's id is its desktop-entry id without ".desktop"; it is the id
// the picker stores and the id the frontmost-window resolver produces, so both agree.
class DesktopAppCatalog final : public AppCatalog
{
public:
    // What the scan depends on; fromProcess() reads it from the environment.
    struct Environment
    {
        QStringList dataDirs;        // highest priority first: $XDG_DATA_HOME, then $XDG_DATA_DIRS
        QString locale;              // POSIX locale name choosing Name[...]
        QStringList currentDesktops; // $XDG_CURRENT_DESKTOP, split at ':'
        QStringList searchPath;      // $PATH, for TryExec
        // The program's own entry (its id and the entry's text), known also when no data folder
        // holds it, as when the program runs from its build folder. An installed entry of that
        // id takes precedence.
        QString ownId;
        QByteArray ownEntry;

        static Environment fromProcess();
    };

    explicit DesktopAppCatalog(Environment environment = Environment::fromProcess());

    // Reads the folders again; the environment stays the one given at construction.
    void rescan();

    // Any installed application, also one kept out of menus (NoDisplay, OnlyShowIn, NotShowIn).
    std::optional<DesktopApp> app(const QString& id) const override;
    // The applications a menu shows, ordered by id.
    QList<DesktopApp> apps() const override;

    // Lookups for naming a window's application; each compares with every installed
    // application and, when several match, answers the one with the smallest id.
    std::optional<DesktopApp> findByStartupWMClass(const QString& wmClass) const; // case-insensitive
    std::optional<DesktopApp> findByIdIgnoringCase(const QString& id) const;
    std::optional<DesktopApp> findByExecutable(const QString& fileName) const;    // Exec= program's file name

private:
    struct Installed
    {
        DesktopApp app;
        bool listed = true;
    };

    std::optional<Installed> readEntry(const DesktopEntry& entry, const QString& id) const;
    bool tryExecFound(const QString& tryExec) const;
    std::optional<DesktopApp> at(const QHash<QString, qsizetype>& index, const QString& key) const;

    Environment m_env;
    QList<Installed> m_installed;                  // ordered by id
    QHash<QString, qsizetype> m_byId;              // id -> position in m_installed
    QHash<QString, qsizetype> m_byFoldedId;        // case-folded id
    QHash<QString, qsizetype> m_byFoldedWmClass;   // case-folded StartupWMClass
    QHash<QString, qsizetype> m_byExecutable;      // file name of the Exec= program
    QList<DesktopApp> m_listed;
};

} // namespace velmora
