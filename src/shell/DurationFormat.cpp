#include "shell/DurationFormat.h"

#include <cmath>

namespace velmora::DurationFormat {

QString formatDuration(qint64 seconds)
{
    const qint64 s = seconds < 0 ? 0 : seconds;
    if (s < 60)
        return QString::number(s) + u's';
    if (s < 3600)
        return QString::number(s / 60) + u'm';
    return QString::number(s / 3600) + QStringLiteral("h ") + QString::number((s % 3600) / 60) + u'm';
}

QString formatUsageDuration(double seconds)
{
    // Beyond a century of seconds the text is meaningless anyway; clamping keeps the
    // conversion to an integer defined.
    constexpr double kLimit = 3.2e9;
    double v = std::isfinite(seconds) ? seconds : 0.0;
    v = std::min(std::max(v, 0.0), kLimit);
    const qint64 s = static_cast<qint64>(std::llround(v));
    if (s < 60)
        return QString::number(s) + u's';
    if (s < 3600)
        return QString::number(s / 60) + QStringLiteral("m ") + QString::number(s % 60) + u's';
    return QString::number(s / 3600) + QStringLiteral("h ") + QString::number((s % 3600) / 60) + u'm';
}

} // namespace velmora::DurationFormat
