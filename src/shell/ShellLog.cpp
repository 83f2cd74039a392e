#include "shell/ShellLog.h"

namespace velmora {

Q_LOGGING_CATEGORY(lcShell, "velmora.shell")

} // namespace velmora
