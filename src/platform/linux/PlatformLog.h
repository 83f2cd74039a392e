#pragma once

#include <QLoggingCategory>

namespace velmora {

// Diagnostics of the Linux desktop integration (X11, D-Bus, desktop files).
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

} // namespace velmora
