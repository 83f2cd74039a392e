#include "platform/linux/XdgAutostartBackend.h"

#include "platform/AtomicFile.h"
#include "platform/linux/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

namespace {

const QString kGroup = QStringLiteral("Desktop Entry");

QString autostartFolderOf(const QString& configFolder)
{
    return configFolder + QStringLiteral("/autostart");
}

// A Desktop Entry string value: backslash and the control characters escaped, so no value
// can end its line early and add keys of its own.
QString escapedString(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// The file a path names with its links resolved, or the path itself while nothing is there.
QString fileIdentity(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

XdgAutostartBackend::XdgAutostartBackend(Locations locations)
    : m_locations(std::move(locations))
{
}

XdgAutostartBackend::Locations XdgAutostartBackend::locationsFromEnvironment()
{
    // Relative paths in the variables are invalid and ignored, as the base-directory rules say.
    Locations l;
    const QString home = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    l.configHome = QDir::isAbsolutePath(home) ? home : QDir::homePath() + QStringLiteral("/.config");
    const QString dirs = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS"));
    for (const QString& d : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(d))
            l.configDirs << d;
    }
    if (l.configDirs.isEmpty())
        l.configDirs << QStringLiteral("/etc/xdg");
    l.programPath = QCoreApplication::applicationFilePath();
    l.programInBuildFolder = isInBuildFolder(l.programPath);
    l.searchPath = QString::fromLocal8Bit(qgetenv("PATH")).split(u':', Qt::SkipEmptyParts);
    return l;
}

QString XdgAutostartBackend::autostartFolder() const
{
    return autostartFolderOf(m_locations.configHome);
}

QString XdgAutostartBackend::userEntryPath() const
{
    return autostartFolder() + u'/' + fileName;
}

QString XdgAutostartBackend::systemEntryPath() const
{
    for (const QString& dir : m_locations.configDirs) {
        const QString path = autostartFolderOf(dir) + u'/' + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool XdgAutostartBackend::startsAProgram(const DesktopEntry& entry)
{
    return entry.hasGroup(kGroup) && entry.string(kGroup, QStringLiteral("Type")) == QLatin1String("Application")
           && !DesktopEntry::execProgram(entry.string(kGroup, QStringLiteral("Exec"))).isEmpty()
           && entry.boolean(kGroup, QStringLiteral("Hidden")) != true
           && entry.boolean(kGroup, QStringLiteral("X-GNOME-Autostart-enabled")) != false;
}

bool XdgAutostartBackend::startsThisProgram(const DesktopEntry& entry) const
{
    QString program = DesktopEntry::execProgram(entry.string(kGroup, QStringLiteral("Exec")));
    // A bare name is looked up in the search path, as the desktop does when it starts the entry.
    if (!program.isEmpty() && !program.contains(u'/'))
        program = QStandardPaths::findExecutable(program, m_locations.searchPath);
    return QDir::isAbsolutePath(program) && fileIdentity(program) == fileIdentity(m_locations.programPath);
}

AutostartBackend::Status XdgAutostartBackend::status() const
{
    // A user entry of the same name replaces the system's, whatever it says.
    const QString user = userEntryPath();
    const QString path = QFileInfo::exists(user) ? user : systemEntryPath();
    if (path.isEmpty())
        return Status::notRegistered;
    const std::optional<DesktopEntry> entry = DesktopEntry::readFile(path);
    // An entry that starts another program (an older copy, a build folder since removed) does
    // not start this one: it reads as off and switching on rewrites it.
    return entry && startsAProgram(*entry) && startsThisProgram(*entry) ? Status::enabled : Status::notRegistered;
}

std::optional<AutostartBackend::Failure> XdgAutostartBackend::registerItem()
{
    if (!launchableFromEntry(m_locations.programPath)) {
        return failure(programPathNotLaunchable,
                       QStringLiteral("%1 cannot be started from an autostart entry").arg(m_locations.programPath));
    }
    return writeUserEntry(entryText(m_locations.programPath));
}

std::optional<AutostartBackend::Failure> XdgAutostartBackend::unregisterItem()
{
    const QString system = systemEntryPath();
    if (!system.isEmpty()) {
        const std::optional<DesktopEntry> entry = DesktopEntry::readFile(system);
        if (entry && startsAProgram(*entry)) {
            return writeUserEntry(QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Velmora\n"
                                                    "Hidden=true\n"));
        }
    }
    const QString user = userEntryPath();
    QFile file(user);
    if (!QFileInfo::exists(user) || file.remove())
        return std::nullopt;
    return failure(entryNotRemoved, QStringLiteral("%1 cannot be removed: %2").arg(user, file.errorString()));
}

std::optional<AutostartBackend::Failure> XdgAutostartBackend::writeUserEntry(const QByteArray& text)
{
    const QString folder = autostartFolder();
    if (!QDir().mkpath(folder))
        return failure(folderNotCreated, QStringLiteral("%1 cannot be created").arg(folder));
    // Written whole or not at all: the old entry stays until the new one is complete. An entry
    // that is a link is replaced, never written through: its target may be anything.
    QString why;
    if (!AtomicFile::replace(userEntryPath(), text, &why))
        return failure(entryNotWritten, QStringLiteral("%1 cannot be written: %2").arg(userEntryPath(), why));
    return std::nullopt;
}

AutostartBackend::Failure XdgAutostartBackend::failure(ErrorCode code, const QString& description) const
{
    return Failure{errorDomain(), int(code), description, autostartFolder()};
}

bool XdgAutostartBackend::launchableFromEntry(const QString& program)
{
    return !program.contains(u'%') && !program.contains(u'\\');
}

bool XdgAutostartBackend::isInBuildFolder(const QString& program)
{
    QDir dir = QFileInfo(program).absoluteDir();
    do {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))))
            return true;
    } while (dir.cdUp());
    return false;
}

QString XdgAutostartBackend::execValue(const QString& program)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return escapedString(quoted);
}

QByteArray XdgAutostartBackend::entryText(const QString& program)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Velmora\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue(program));
    return text.toUtf8();
}

} // namespace velmora
