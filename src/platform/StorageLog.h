#pragma once

#include <QLoggingCategory>

namespace velmora {

// Storage problems the program absorbs: written once to the log, never shown.
Q_DECLARE_LOGGING_CATEGORY(lcStorage)

} // namespace velmora
