#pragma once

#include "effects/GrowthClock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

// The retreat every overlay view follows: the controller sets it, the views retract their fields
// together when it changes. Main thread.
class ThemedOverlayState final : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(const QString& line)>;

    // `sink` receives the "[SAN-RETREAT] state.retreating" lines.
    explicit ThemedOverlayState(Sink sink, QObject* parent = nullptr);

    bool retreating() const { return m_retreating; }
    // Writes a line when the value changes.
    void setRetreating(bool retreating);

    // Wall-clock seconds when the current retreat began; none outside a retreat.
    const std::optional<double>& retreatStartedAt() const { return m_retreatStartedAt; }
    // The same moment on the animation clock the fields run on.
    void setRetreatStartedAt(std::optional<double> date, std::optional<double> animationSeconds);

    // What a field is told: the retreat on the animation clock over `duration` seconds.
    RetreatTiming retreatTiming(double duration) const;

Q_SIGNALS:
    void changed();

private:
    Sink m_sink;
    bool m_retreating = false;
    std::optional<double> m_retreatStartedAt;
    std::optional<double> m_retreatStartedOnAnimationClock;
};

} // namespace velmora
