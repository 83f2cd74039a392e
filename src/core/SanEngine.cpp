#include "core/SanEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

const SanWeights& SanWeights::standard()
{
    static const SanWeights weights;
    return weights;
}

SanEngine::SanEngine(const SanWeights& weights, QList<SanReading> history, double startValue)
    : m_weights(weights), m_currentValue(clamp(startValue)), m_history(std::move(history))
{
}

double SanEngine::clamp(double value)
{
    if (std::isnan(value) || value > 100.0)
        return 100.0;
    if (value < 0.0)
        return 0.0;
    return value;
}

void SanEngine::setValue(double value)
{
    m_currentValue = clamp(value);
    m_sessionRecovery.clear();
}

SanEngine::Amount<DrainSource> SanEngine::drain(const SanTickInput& input) const
{
    Amount<DrainSource> out;
    const int m = input.workingContinuousMinutes;
    double ramp = 0.0;
    bool hasRamp = false;
    if (m >= 40) {
        ramp = 1.5;
        hasRamp = true;
    } else if (m >= 11) {
        ramp = (m - 10) / 30.0;
        hasRamp = true;
    }
    if (hasRamp) {
        out.amount = ramp * m_weights.w_work;
        out.sources.append(DrainSource::work);
    }
    if (input.isSitting && m >= 10) {
        out.amount += m_weights.w_sit;
        out.sources.append(DrainSource::sit);
    }
    double night = 0.0;
    switch (input.hour) {
    case 23: night = 1.5; break;
    case 0: night = 2.0; break;
    case 1: night = 2.5; break;
    case 2: case 3: case 4: case 5: night = 3.0; break;
    default: return out;
    }
    out.amount *= night;
    out.sources.append(DrainSource::night);
    return out;
}

SanEngine::Amount<RecoverySource> SanEngine::recovery(const SanTickInput& input)
{
    struct Candidate
    {
        RecoverySource source;
        double rate;
        double cap;
    };
    QList<Candidate> candidates;
    if (input.isScreenLocked)
        candidates.append({RecoverySource::screenLock, m_weights.w_screenLock, m_weights.cap_screenLock});
    else if (input.isDisplayAsleep)
        candidates.append({RecoverySource::displaySleep, m_weights.w_displaySleep, m_weights.cap_displaySleep});
    if (input.idleContinuousSeconds >= 60)
        candidates.append({RecoverySource::idle, m_weights.w_idle, m_weights.cap_idle});

    Amount<RecoverySource> out;
    if (candidates.isEmpty())
        return out;

    const auto effectiveRate = [this](const Candidate& c) {
        const auto it = m_sessionRecovery.find(c.source);
        const double used = it == m_sessionRecovery.end() ? 0.0 : it->second;
        if (used >= c.cap)
            return 0.0;
        if (used >= 0.8 * c.cap)
            return 0.3 * c.rate;
        return c.rate;
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        return effectiveRate(a) > effectiveRate(b);
    });
    if (candidates.size() > 2)
        candidates.resize(2);
    for (const Candidate& c : std::as_const(candidates)) {
        const double e = effectiveRate(c);
        if (e > 0) {
            out.sources.append(c.source);
            m_sessionRecovery[c.source] += e;
            out.amount += e;
        }
    }
    return out;
}

SanReading SanEngine::tick(const SanTickInput& input, double at)
{
    const auto drained = drain(input);
    const auto restored = recovery(input);
    m_currentValue = clamp(m_currentValue - drained.amount + restored.amount);
    SanReading reading{at, m_currentValue, drained.sources, restored.sources};
    m_history.append(reading);
    return reading;
}

double SanEngine::sanForImmersion(double weightedSeconds, qint64 recoverySeconds, double budgetHours,
                                  double recoveryFactor, double weightedFactor)
{
    const double total = budgetHours * 3600.0;
    if (!(total > 0.0))
        return 100.0;
    const double w = weightedSeconds >= 0.0 ? weightedSeconds : 0.0;
    const double r = recoverySeconds >= 0 ? double(recoverySeconds) : 0.0;
    double e = w - std::min(weightedFactor * w, recoveryFactor * r);
    if (e < 0.0)
        e = 0.0;
    return 100.0 * (1.0 - std::min(e / total, 1.0));
}

} // namespace velmora
