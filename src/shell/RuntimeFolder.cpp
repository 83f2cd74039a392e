#include "shell/RuntimeFolder.h"

#include "shell/ShellLog.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::RuntimeFolder {

Environment Environment::fromProcess()
{
    Environment e;
    e.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    e.tempDir = QDir::tempPath();
    e.cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(e.cacheHome)) {
        const QString home = qEnvironmentVariable("HOME");
        e.cacheHome = QDir::isAbsolutePath(home) ? home + QStringLiteral("/.cache") : QString();
    }
    e.uid = ::getuid();
    return e;
}

bool isPrivate(const QString& path, uint uid)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    // lstat: a link is refused even when it points at a private folder of ours, since whoever
    // made it can point it elsewhere.
    if (::lstat(native.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

bool ensurePrivate(const QString& path, uint uid)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivate(path, uid);
}

Chosen choose(const Environment& environment)
{
    const QString& runtime = environment.runtimeDir;
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists())
        return {runtime};

    const QString shared = environment.tempDir + QStringLiteral("/velmora-") + QString::number(environment.uid);
    if (ensurePrivate(shared, environment.uid))
        return {shared};
    Chosen chosen;
    if (!environment.cacheHome.isEmpty() && QDir().mkpath(environment.cacheHome)) {
        const QString cache = environment.cacheHome + QStringLiteral("/velmora");
        if (ensurePrivate(cache, environment.uid))
            chosen.path = cache;
    }
    if (chosen.path.isEmpty()) {
        QByteArray name = QFile::encodeName(shared + QStringLiteral("-XXXXXX"));
        if (::mkdtemp(name.data()))
            chosen = {QFile::decodeName(name), true};
    }
    qCWarning(lcShell, "[SAN-SHELL] %s is not a folder private to this user: the single-instance lock and "
                       "socket live in %s",
              qUtf8Printable(shared), chosen.path.isEmpty() ? "no folder" : qUtf8Printable(chosen.path));
    return chosen;
}

} // namespace velmora::RuntimeFolder
