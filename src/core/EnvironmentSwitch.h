#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace velmora {

// The program's on/off switches in the environment are on unless set to exactly "0".
inline bool switchedOffByEnvironment(const char* name) { return qgetenv(name) == "0"; }

} // namespace velmora
