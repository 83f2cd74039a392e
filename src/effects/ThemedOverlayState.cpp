#include "effects/ThemedOverlayState.h"

namespace velmora {

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

ThemedOverlayState::ThemedOverlayState(Sink sink, QObject* parent) : QObject(parent), m_sink(std::move(sink)) {}

void ThemedOverlayState::setRetreating(bool retreating)
{
    const bool old = m_retreating;
    m_retreating = retreating;
    if (old == retreating)
        return;
    if (m_sink)
        m_sink(QStringLiteral("[SAN-RETREAT] state.retreating: %1 → %2").arg(yesNo(old), yesNo(retreating)));
    Q_EMIT changed();
}

void ThemedOverlayState::setRetreatStartedAt(std::optional<double> date, std::optional<double> animationSeconds)
{
    if (date == m_retreatStartedAt && animationSeconds == m_retreatStartedOnAnimationClock)
        return;
    m_retreatStartedAt = date;
    m_retreatStartedOnAnimationClock = animationSeconds;
    Q_EMIT changed();
}

RetreatTiming ThemedOverlayState::retreatTiming(double duration) const
{
    return RetreatTiming{m_retreating, m_retreatStartedOnAnimationClock, duration};
}

} // namespace velmora
