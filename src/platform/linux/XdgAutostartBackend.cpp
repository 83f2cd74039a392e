#include "platform/linux/XdgAutostartBackend.h"

#include "platform/linux/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora {

namespace {

const QString kGroup = QStringLiteral("Desktop Entry");

QString autostartFolder(const QString& configFolder)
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

AutostartBackend::Failure failure(XdgAutostartBackend::ErrorCode code, const QString& description)
{
    return AutostartBackend::Failure{AutostartBackend::errorDomain(), int(code), description};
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
    return l;
}

QString XdgAutostartBackend::userEntryPath() const
{
    return autostartFolder(m_locations.configHome) + u'/' + fileName;
}

QString XdgAutostartBackend::systemEntryPath() const
{
    for (const QString& dir : m_locations.configDirs) {
        const QString path = autostartFolder(dir) + u'/' + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool XdgAutostartBackend::startsProgram(const DesktopEntry& entry)
{
    return entry.hasGroup(kGroup) && entry.string(kGroup, QStringLiteral("Type")) == QLatin1String("Application")
           && !DesktopEntry::execProgram(entry.string(kGroup, QStringLiteral("Exec"))).isEmpty()
           && entry.boolean(kGroup, QStringLiteral("Hidden")) != true
           && entry.boolean(kGroup, QStringLiteral("X-GNOME-Autostart-enabled")) != false;
}

AutostartBackend::Status XdgAutostartBackend::status() const
{
    // A user entry of the same name replaces the system's, whatever it says.
    const QString user = userEntryPath();
    const QString path = QFileInfo::exists(user) ? user : systemEntryPath();
    if (path.isEmpty())
        return Status::notRegistered;
    const std::optional<DesktopEntry> entry = DesktopEntry::readFile(path);
    return entry && startsProgram(*entry) ? Status::enabled : Status::notRegistered;
}

std::optional<AutostartBackend::Failure> XdgAutostartBackend::registerItem()
{
    return writeUserEntry(entryText(m_locations.programPath));
}

std::optional<AutostartBackend::Failure> XdgAutostartBackend::unregisterItem()
{
    const QString system = systemEntryPath();
    if (!system.isEmpty()) {
        const std::optional<DesktopEntry> entry = DesktopEntry::readFile(system);
        if (entry && startsProgram(*entry)) {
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
    const QString folder = autostartFolder(m_locations.configHome);
    if (!QDir().mkpath(folder))
        return failure(folderNotCreated, QStringLiteral("%1 cannot be created").arg(folder));
    // Written whole or not at all: the old entry stays until the new one is complete.
    QSaveFile file(userEntryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failure(entryNotWritten, QStringLiteral("%1 cannot be written: %2").arg(file.fileName(), why));
    }
    return std::nullopt;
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
