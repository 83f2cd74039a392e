#pragma once

#include <QString>

namespace velmora {

// The folder that holds the single-instance lock and socket. Whoever controls it decides whether
// the program may start and who answers its later launches, so outside $XDG_RUNTIME_DIR (which
// the system makes for the user alone) a folder is used only when it is private to the user.
namespace RuntimeFolder {

struct Environment
{
    QString runtimeDir; // $XDG_RUNTIME_DIR
    QString tempDir;    // the temporary folder
    QString cacheHome;  // $XDG_CACHE_HOME or ~/.cache, absolute; empty without a home
    uint uid = 0;

    static Environment fromProcess();
};

// Creates `path` with mode 0700 when nothing stands there. True when it then is a real folder
// (not a link to one) owned by `uid` that no group and no other user may enter.
bool ensurePrivate(const QString& path, uint uid);

// $XDG_RUNTIME_DIR when it is an existing absolute folder; else "<temp>/velmora-<uid>" when it is
// private; else "<cache>/velmora" when that is; else a new private folder in the temporary
// folder. A folder refused says so in the log, with the one used instead.
QString choose(const Environment& environment);

} // namespace RuntimeFolder
} // namespace velmora
