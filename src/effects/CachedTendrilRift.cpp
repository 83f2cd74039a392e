#include "effects/CachedTendrilRift.h"

#include "effects/RiftRandom.h"

#include <numbers>

namespace velmora {

CachedTendrilRift CachedTendrilRift::generate(quint64 seed)
{
    constexpr double twoPi = 2 * std::numbers::pi;
    SplitMix64Generator g = riftGenerator(seed);
    CachedTendrilRift rift;

    const int dotCount = 30 + static_cast<int>(g.bounded(21));
    rift.dots.reserve(static_cast<std::size_t>(dotCount));
    for (int i = 0; i < dotCount; ++i) {
        Dot dot;
        dot.baseAng = g.uniform(0, twoPi);
        dot.rradFrac = g.uniformClosed(0.88, 1.25);
        dot.isHi = g.coin();
        rift.dots.push_back(dot);
    }

    const int n = 26 + static_cast<int>(g.bounded(15));
    rift.tendrils.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Tendril t;
        const double jitter = g.uniformClosed(-0.14, 0.14);
        t.lengthFrac = g.uniformClosed(0.35, 0.75);
        t.swayPhase = g.uniform(0, twoPi);
        t.swayFreq = g.uniformClosed(0.4, 0.9);
        t.swayAmp = g.uniformClosed(0.5, 1.8);
        for (double& delta : t.segDeltas)
            delta = g.uniformClosed(-0.35, 0.35);
        t.baseW = g.uniformClosed(1.4, 2.5);
        const int roots = 2 + static_cast<int>(g.bounded(2));
        for (int k = 0; k < roots; ++k) {
            RootDot root;
            root.jaDelta = g.uniformClosed(-0.25, 0.25);
            root.jrFrac = g.uniformClosed(0.85, 1.1);
            t.rootDots.push_back(root);
        }
        t.baseAngle0 = twoPi * i / n + jitter;
        rift.tendrils.push_back(std::move(t));
    }
    return rift;
}

} // namespace velmora
