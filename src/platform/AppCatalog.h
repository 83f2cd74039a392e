#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// One installed application as its desktop entry describes it.
struct DesktopApp
{
    QString id;             // desktop-entry id without ".desktop", e.g. "firefox-esr", "org.gnome.Terminal"
    QString name;           // localised Name=
    QString icon;           // Icon=: a theme icon name or an absolute file path; may be empty
    QString exec;           // the program of Exec= (first word, unquoted); may be empty
    QString startupWMClass; // StartupWMClass=; may be empty

    bool operator==(const DesktopApp&) const = default;
};

// The applications installed for this user, by desktop-entry id.
class AppCatalog
{
public:
    virtual ~AppCatalog() = default;
    virtual std::optional<DesktopApp> app(const QString& id) const = 0;
    virtual QList<DesktopApp> apps() const = 0;
};

} // namespace velmora
