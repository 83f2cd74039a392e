#include "platform/DateHelpers.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace velmora::DateHelpers {

namespace {

// QDateTime holds milliseconds in a qint64; anything beyond a few hundred thousand years is
// clamped so that a corrupt timestamp cannot overflow the conversion.
QDateTime localDateTime(double unixSeconds)
{
    constexpr double kLimit = 1.0e13; // seconds, roughly 300,000 years
    double s = std::isfinite(unixSeconds) ? unixSeconds : 0.0;
    if (s > kLimit)
        s = kLimit;
    if (s < -kLimit)
        s = -kLimit;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(s * 1000.0)));
}

} // namespace

QString dayKey(double unixSeconds)
{
    const QDate d = localDateTime(unixSeconds).date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

double startOfDay(double unixSeconds)
{
    const QDate d = localDateTime(unixSeconds).date();
    return static_cast<double>(d.startOfDay().toMSecsSinceEpoch()) / 1000.0;
}

double startOfNextDay(double unixSeconds)
{
    const QDate next = localDateTime(unixSeconds).date().addDays(1);
    return static_cast<double>(next.startOfDay().toMSecsSinceEpoch()) / 1000.0;
}

int localHour(double unixSeconds)
{
    return localDateTime(unixSeconds).time().hour();
}

} // namespace velmora::DateHelpers
