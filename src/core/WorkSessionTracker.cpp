#include "core/WorkSessionTracker.h"

#include "core/DaySeconds.h"
#include "core/StrictJson.h"
#include "platform/KeyValueStore.h"

#include <QJsonObject>
#include <QtNumeric>

#include <limits>

namespace velmora {

const QString WorkSessionTracker::key = QStringLiteral("vel.mora.worktracker.v1");

namespace {

constexpr double kWorkAlertBlockSeconds = 1800.0;
constexpr double kLowSanAlertBlockSeconds = 600.0;
constexpr double kRecoveredBlockSeconds = 300.0;
constexpr double kIgnoredBlockSeconds = 600.0;
constexpr double kIdleResetSeconds = 60.0;

} // namespace

WorkSessionTracker::WorkSessionTracker(double snoozeDuration) : m_snoozeDuration(snoozeDuration) {}

void WorkSessionTracker::restore(const KeyValueStore& defaults, double now, double maxGap)
{
    const auto bytes = defaults.bytes(key);
    if (!bytes)
        return;
    const auto record = StrictJson::parseObject(*bytes);
    if (!record)
        return;
    const auto minutes = StrictJson::integer(*record, u"continuousWorkMinutes");
    const auto lastTickAt = StrictJson::number(*record, u"lastTickAt");
    if (!minutes || !lastTickAt)
        return;
    const double elapsed = now - *lastTickAt;
    m_continuousWorkMinutes = (elapsed >= 0.0 && elapsed <= maxGap) ? DaySeconds::minutesClamped(*minutes) : 0;
}

void WorkSessionTracker::persist(KeyValueStore& defaults, double now) const
{
    const QJsonObject record{
        {QStringLiteral("continuousWorkMinutes"), m_continuousWorkMinutes},
        {QStringLiteral("lastTickAt"), now},
    };
    if (const auto json = StrictJson::compact(record))
        defaults.setBytes(key, *json);
}

void WorkSessionTracker::tick(bool isLocked, double idleSeconds)
{
    if (isLocked || idleSeconds >= kIdleResetSeconds)
        m_continuousWorkMinutes = 0;
    else if (m_continuousWorkMinutes < std::numeric_limits<qint64>::max())
        ++m_continuousWorkMinutes; // a restored record may hold any integer
}

qint64 WorkSessionTracker::thresholdMinutes(qint64 hours)
{
    qint64 minutes = 0;
    if (qMulOverflow(hours, qint64{60}, &minutes))
        return hours > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return minutes;
}

std::optional<AlertEvent::Reason> WorkSessionTracker::evaluateAlert(qint64 hardThresholdHours, double now,
                                                                     double san, double sanThreshold)
{
    if (m_nextAllowedAlertTime && now < *m_nextAllowedAlertTime)
        return std::nullopt;

    AlertEvent::Reason reason;
    double block = 0.0;
    if (m_continuousWorkMinutes >= thresholdMinutes(hardThresholdHours)) {
        reason = AlertEvent::Reason::continuousWork4h;
        block = kWorkAlertBlockSeconds;
    } else if (san < sanThreshold) {
        reason = AlertEvent::Reason::sanBelow20;
        block = kLowSanAlertBlockSeconds;
    } else {
        return std::nullopt;
    }
    m_nextAllowedAlertTime = now + block;
    m_lastAlertTime = now;
    return reason;
}

void WorkSessionTracker::record(AlertEvent::Response response, double at)
{
    m_lastAlertTime = at;
    switch (response) {
    case AlertEvent::Response::recovered:
    case AlertEvent::Response::usedPotion:
        m_continuousWorkMinutes = 0;
        m_nextAllowedAlertTime = at + kRecoveredBlockSeconds;
        break;
    case AlertEvent::Response::snoozed:
        m_nextAllowedAlertTime = at + m_snoozeDuration;
        break;
    case AlertEvent::Response::ignored:
        m_nextAllowedAlertTime = at + kIgnoredBlockSeconds;
        break;
    }
}

} // namespace velmora
