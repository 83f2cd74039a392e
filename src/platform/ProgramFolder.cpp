#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace velmora::ProgramFolder {

std::optional<QString> path()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg + QStringLiteral("/Velmora"));
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return std::nullopt;
    return QDir::cleanPath(home + QStringLiteral("/.local/share/Velmora"));
}

bool ensure(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder);
}

std::optional<QString> userDefaultsPath()
{
    const auto folder = path();
    if (!folder)
        return std::nullopt;
    return *folder + QStringLiteral("/user-defaults.sqlite3");
}

} // namespace velmora::ProgramFolder
