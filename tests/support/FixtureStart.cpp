#include "support/FixtureStart.h"

#include <QByteArray>

namespace velmora::test {

bool isContinuousIntegration()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}

} // namespace velmora::test
