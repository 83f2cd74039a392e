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

// True when `path` is a real folder (not a link to one) owned by `uid` that no group and no
// other user may enter.
bool isPrivate(const QString& path, uint uid);

// Creates `path` with mode 0700 when nothing stands there. True when it then is private.
bool ensurePrivate(const QString& path, uint uid);

struct Chosen
{
    QString path;                // empty when no folder could be had
    bool madeForThisRun = false; // a new folder of this launch alone, to be removed at exit
};

// $XDG_RUNTIME_DIR when it is an existing absolute folder; else "<temp>/velmora-<uid>" when it is
// private; else "<cache>/velmora" when that is; else a new private folder in the temporary
// folder. A folder refused says so in the log, with the one used instead.
Chosen choose(const Environment& environment);

} // namespace RuntimeFolder
} // namespace velmora
