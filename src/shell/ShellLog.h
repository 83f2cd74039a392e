#pragma once

#include <QLoggingCategory>

namespace velmora {

// The program's start and end: the single-instance folder, a lost display.
Q_DECLARE_LOGGING_CATEGORY(lcShell)

} // namespace velmora
