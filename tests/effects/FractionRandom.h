#pragma once

#include "effects/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>

namespace velmora::test {

// Draws that land where a test wants them: each scripted fraction f of [0, 1] gives lo + f × (hi − lo)
// to a closed uniform draw; once the script is used up every draw is the middle.
class FractionRandom final : public RandomSource
{
public:
    void script(std::initializer_list<double> fractions) { m_fractions.insert(m_fractions.end(), fractions); }
    quint64 next() override
    {
        double f = 0.5;
        if (!m_fractions.empty()) {
            f = m_fractions.front();
            m_fractions.pop_front();
        }
        // Keep clear of the exact ends, which the rejection step of the bounded draw may refuse.
        f = std::clamp(f, 1e-12, 1 - 1e-12);
        return static_cast<quint64>(std::ldexp(f, 64));
    }

private:
    std::deque<double> m_fractions;
};

} // namespace velmora::test
