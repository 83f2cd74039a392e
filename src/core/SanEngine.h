#pragma once

#include "core/DrainSource.h"
#include "core/RecoverySource.h"
#include "core/SanReading.h"
#include "core/SanState.h"
#include "core/SanTickInput.h"
#include "core/SanWeights.h"

#include <QList>

#include <map>

namespace velmora {

// The per-minute SAN model: drains for continuous work, sitting and night hours, restores for time
// away up to a cap per source and session. The coordinator only keeps its value in step; the SAN
// the user sees comes from the immersion formula (sanForImmersion).
class SanEngine final
{
public:
    template<typename S>
    struct Amount
    {
        QList<S> sources;
        double amount = 0.0;
    };

    SanEngine(const SanWeights& weights, QList<SanReading> history, double startValue);

    // Above 100 and NaN become 100, below 0 becomes 0.
    static double clamp(double value);

    double currentValue() const { return m_currentValue; }
    const QList<SanReading>& history() const { return m_history; }
    const std::map<RecoverySource, double>& sessionRecovery() const { return m_sessionRecovery; }
    const SanWeights& weights() const { return m_weights; }
    SanState state() const { return sanStateFor(m_currentValue); }

    void setValue(double value);
    void resetSession() { m_sessionRecovery.clear(); }

    Amount<DrainSource> drain(const SanTickInput& input) const;
    // Books what it restores into the session.
    Amount<RecoverySource> recovery(const SanTickInput& input);
    SanReading tick(const SanTickInput& input, double at);

    // SAN = 100 x (1 - min(E / T, 1)), E = w - min(q x w, p x r), T = budget hours x 3600.
    static double sanForImmersion(double weightedSeconds, qint64 recoverySeconds, double budgetHours,
                                  double recoveryFactor, double weightedFactor);

private:
    const SanWeights m_weights;
    double m_currentValue;
    QList<SanReading> m_history;
    std::map<RecoverySource, double> m_sessionRecovery;
};

} // namespace velmora
