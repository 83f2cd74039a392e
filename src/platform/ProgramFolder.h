#pragma once

#include <QString>

#include <optional>

namespace velmora {

// The program's own data folder: $XDG_DATA_HOME/Velmora, or ~/.local/share/Velmora.
namespace ProgramFolder {

// The folder's absolute path, or none when no home folder can be found (a relative
// $XDG_DATA_HOME is ignored, as the XDG rules say).
std::optional<QString> path();

// Creates `folder` with any missing parents when nothing, or something other than a folder,
// stands at its path. Answers whether a folder exists there afterwards.
bool ensure(const QString& folder);

// The path of the user-defaults database inside the program folder, or none without a home.
std::optional<QString> userDefaultsPath();

} // namespace ProgramFolder
} // namespace velmora
