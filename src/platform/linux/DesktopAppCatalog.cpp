#include "platform/linux/DesktopAppCatalog.h"

#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace velmora {

namespace {

const QString kGroup = QStringLiteral("Desktop Entry");

// The XDG rules: an unset, empty or relative value falls back to (or drops) the entry.
QStringList absolutePaths(const QString& joined)
{
    QStringList out;
    for (const QString& p : joined.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(p))
            out << QDir::cleanPath(p);
    return out;
}

QString firstNonEmptyEnv(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty())
            return v;
    }
    return {};
}

} // namespace

DesktopAppCatalog::Environment DesktopAppCatalog::Environment::fromProcess()
{
    Environment env;
    QStringList home = absolutePaths(qEnvironmentVariable("XDG_DATA_HOME"));
    if (home.isEmpty() && !QDir::homePath().isEmpty() && QDir::homePath() != QDir::rootPath())
        home << QDir::homePath() + QStringLiteral("/.local/share");
    QStringList system = absolutePaths(qEnvironmentVariable("XDG_DATA_DIRS"));
    if (system.isEmpty())
        system << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    env.dataDirs = home.mid(0, 1) + system;
    env.dataDirs.removeDuplicates();
    env.locale = firstNonEmptyEnv({"LC_ALL", "LC_MESSAGES", "LANG"});
    env.currentDesktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    env.searchPath = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    return env;
}

DesktopAppCatalog::DesktopAppCatalog(Environment environment) : m_env(std::move(environment))
{
    rescan();
}

void DesktopAppCatalog::rescan()
{
    m_installed.clear();
    m_byId.clear();
    m_byFoldedId.clear();
    m_byFoldedWmClass.clear();
    m_byExecutable.clear();
    m_listed.clear();

    // An id found in an earlier folder hides the same id further down, also when the earlier
    // entry is Hidden (that is how a user deletes a system entry) or not an application.
    QSet<QString> claimed;
    for (const QString& dataDir : m_env.dataDirs) {
        const QString root = dataDir + QStringLiteral("/applications");
        QStringList relative;
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            relative << QDir(root).relativeFilePath(it.next());
        relative.sort(); // two files with one id in one folder: the first path wins, every time
        for (const QString& rel : relative) {
            QString id = rel.chopped(int(sizeof(".desktop") - 1));
            id.replace(u'/', u'-');
            if (id.isEmpty() || claimed.contains(id))
                continue;
            const QString path = root + u'/' + rel;
            const std::optional<DesktopEntry> entry = DesktopEntry::readFile(path);
            if (!entry || !entry->hasGroup(kGroup))
                continue; // unreadable, too large or not an entry: as if absent
            claimed.insert(id);
            if (std::optional<Installed> installed = readEntry(*entry, id))
                m_installed << *installed;
        }
    }
    if (!m_env.ownId.isEmpty() && !claimed.contains(m_env.ownId)) {
        const DesktopEntry own = DesktopEntry::parse(m_env.ownEntry);
        if (own.hasGroup(kGroup))
            if (std::optional<Installed> installed = readEntry(own, m_env.ownId))
                m_installed << *installed;
    }

    std::sort(m_installed.begin(), m_installed.end(),
              [](const Installed& a, const Installed& b) { return a.app.id < b.app.id; });
    for (qsizetype i = 0; i < m_installed.size(); ++i) {
        const DesktopApp& a = m_installed[i].app;
        m_byId.insert(a.id, i);
        // insert() would let the last (largest id) win; keep the first.
        if (!m_byFoldedId.contains(a.id.toCaseFolded()))
            m_byFoldedId.insert(a.id.toCaseFolded(), i);
        if (!a.startupWMClass.isEmpty() && !m_byFoldedWmClass.contains(a.startupWMClass.toCaseFolded()))
            m_byFoldedWmClass.insert(a.startupWMClass.toCaseFolded(), i);
        const QString exe = QFileInfo(a.exec).fileName();
        if (!exe.isEmpty() && !m_byExecutable.contains(exe))
            m_byExecutable.insert(exe, i);
        if (m_installed[i].listed)
            m_listed << a;
    }
}

std::optional<DesktopAppCatalog::Installed> DesktopAppCatalog::readEntry(const DesktopEntry& e, const QString& id) const
{
    if (e.string(kGroup, QStringLiteral("Type")) != QLatin1String("Application"))
        return std::nullopt;
    if (e.boolean(kGroup, QStringLiteral("Hidden")).value_or(false))
        return std::nullopt;
    if (e.hasKey(kGroup, QStringLiteral("TryExec")) && !tryExecFound(e.string(kGroup, QStringLiteral("TryExec"))))
        return std::nullopt;

    Installed out;
    out.app.id = id;
    out.app.name = e.localeString(kGroup, QStringLiteral("Name"), m_env.locale);
    if (out.app.name.isEmpty())
        return std::nullopt; // Name is required; an entry without one is broken
    out.app.icon = e.string(kGroup, QStringLiteral("Icon"));
    out.app.exec = DesktopEntry::execProgram(e.string(kGroup, QStringLiteral("Exec")));
    out.app.startupWMClass = e.string(kGroup, QStringLiteral("StartupWMClass"));

    const auto onCurrentDesktop = [this](const QStringList& desktops) {
        return std::any_of(desktops.begin(), desktops.end(),
                           [this](const QString& d) { return m_env.currentDesktops.contains(d); });
    };
    if (e.boolean(kGroup, QStringLiteral("NoDisplay")).value_or(false))
        out.listed = false;
    if (e.hasKey(kGroup, QStringLiteral("OnlyShowIn")) && !onCurrentDesktop(e.stringList(kGroup, QStringLiteral("OnlyShowIn"))))
        out.listed = false;
    if (onCurrentDesktop(e.stringList(kGroup, QStringLiteral("NotShowIn"))))
        out.listed = false;
    return out;
}

bool DesktopAppCatalog::tryExecFound(const QString& tryExec) const
{
    const auto runnable = [](const QString& p) {
        const QFileInfo info(p);
        return info.isFile() && info.isExecutable();
    };
    if (tryExec.isEmpty())
        return false;
    if (QDir::isAbsolutePath(tryExec))
        return runnable(tryExec);
    if (tryExec.contains(u'/'))
        return false; // a relative path has no defined base
    return std::any_of(m_env.searchPath.begin(), m_env.searchPath.end(),
                       [&](const QString& dir) { return QDir::isAbsolutePath(dir) && runnable(dir + u'/' + tryExec); });
}

std::optional<DesktopApp> DesktopAppCatalog::at(const QHash<QString, qsizetype>& index, const QString& key) const
{
    const auto it = index.constFind(key);
    if (it == index.constEnd())
        return std::nullopt;
    return m_installed[*it].app;
}

std::optional<DesktopApp> DesktopAppCatalog::app(const QString& id) const
{
    return at(m_byId, id);
}

QList<DesktopApp> DesktopAppCatalog::apps() const
{
    return m_listed;
}

std::optional<DesktopApp> DesktopAppCatalog::findByStartupWMClass(const QString& wmClass) const
{
    return wmClass.isEmpty() ? std::nullopt : at(m_byFoldedWmClass, wmClass.toCaseFolded());
}

std::optional<DesktopApp> DesktopAppCatalog::findByIdIgnoringCase(const QString& id) const
{
    return id.isEmpty() ? std::nullopt : at(m_byFoldedId, id.toCaseFolded());
}

std::optional<DesktopApp> DesktopAppCatalog::findByExecutable(const QString& fileName) const
{
    return fileName.isEmpty() ? std::nullopt : at(m_byExecutable, fileName);
}

} // namespace velmora
