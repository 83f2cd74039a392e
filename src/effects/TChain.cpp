#include "effects/TChain.h"

#include "effects/AngleMath.h"
#include "effects/Branch.h"
#include "effects/RandomSource.h"
#include "effects/TentacleSim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr double kAngleLimit = std::numbers::pi / 2 - 0.3;

double length(QPointF v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

} // namespace

TChain TChain::fromBranch(const Branch& branch, TentacleSim& sim, double now)
{
    TChain c;
    const std::size_t n = branch.points.size();
    double sum = 0;
    for (std::size_t i = 1; i < n; ++i)
        sum += length(branch.points[i] - branch.points[i - 1]);
    c.segLen = std::max(n > 1 ? sum / static_cast<double>(n - 1) : 0.0, 2.0);
    if (n > 0) {
        c.basePos = branch.points.front();
        const std::size_t ref = std::min(n >= 5 ? n / 4 : std::size_t(1), n - 1);
        const QPointF d = branch.points[ref] - c.basePos;
        c.baseAngle = ref > 0 ? std::atan2(d.y(), d.x()) : 0.0;
    }
    c.inwardAngle = std::atan2(branch.swayDirY, branch.swayDirX);
    c.curlSign = std::sin(c.inwardAngle - c.baseAngle) >= 0 ? 1 : -1;
    c.phase = branch.swayPhase;
    RandomSource& random = sim.random();
    c.freqSlow = sim.swaySpeed * random.uniformClosed(0.2, 0.35);
    c.freqMid = sim.swaySpeed * random.uniformClosed(0.9, 1.3);
    c.freqFast = sim.swaySpeed * random.uniformClosed(3, 4.5);
    c.curlFreq = sim.swaySpeed * random.uniformClosed(0.1, 0.2);
    c.nextImpulseAt = (now - sim.startDate()) + random.uniformClosed(1.2, 3.5);
    c.baseDriveAmp = sim.swayAmpScale * 2 * branch.swayAmp;
    c.pos = branch.points;
    c.prev = branch.points;
    c.width = branch.width;
    c.alpha = branch.alpha;
    c.hueShift = branch.hueShift;
    c.t0 = branch.t0;
    c.t1 = branch.t1;
    return c;
}

void TChain::step(double t, TentacleSim& sim)
{
    const std::size_t n = pos.size();
    if (n < 2 || prev.size() != n)
        return;

    // 1-2. Verlet with damping; the root stays pinned.
    for (std::size_t i = 1; i < n; ++i) {
        const QPointF p = pos[i];
        pos[i] = p + (p - prev[i]) * 0.985;
        prev[i] = p;
    }
    pos[0] = prev[0] = basePos;

    // 3. The first joint follows the drive.
    const double omega = 2 * std::numbers::pi * t;
    const QPointF inward(std::cos(inwardAngle), std::sin(inwardAngle));
    const double drive = (std::sin(freqSlow * omega + phase) + 0.3 * std::sin(1.7 * phase + freqMid * omega) +
                          0.1 * std::sin(3.1 * phase + freqFast * omega)) *
                         baseDriveAmp;
    const QPointF target = basePos + segLen * QPointF(std::cos(baseAngle), std::sin(baseAngle)) + drive * inward;
    pos[1] += (target - pos[1]) * 0.55;

    // 4-5. Tip impulses: scheduled on real time, decaying per tick.
    if (sim.impulseScale > 0.001 && t >= nextImpulseAt) {
        RandomSource& random = sim.random();
        const double sign = random.uniformClosed(0, 1) < 0.8 ? 1.0 : -1.0;
        const double magnitude = random.uniformClosed(12, 26);
        impulse = sign * magnitude * sim.impulseScale;
        nextImpulseAt = t + random.uniformClosed(1.5, 4);
    }
    if (std::abs(impulse) > 0.05) {
        const std::size_t m = std::max<std::size_t>(1, 4 * n / 10);
        const double spread = static_cast<double>(std::max<std::size_t>(m - 1, 1));
        for (std::size_t i = 0; i < m; ++i)
            pos[n - 1 - i] += inward * impulse * std::pow(1 - static_cast<double>(i) / spread, 1.6) * 0.06;
        impulse *= 0.86;
    }

    // 6. Curl, growing towards the tip.
    const double curl = (0.5 + 0.5 * std::sin(0.6 * phase + curlFreq * omega)) * curlSign * perSegCurlMax;
    for (std::size_t i = 1; i < n; ++i) {
        const double a = curl * std::pow(static_cast<double>(i) / static_cast<double>(n - 1), 2.2);
        const double ca = std::cos(a);
        const double sa = std::sin(a);
        const QPointF d = pos[i] - pos[i - 1];
        pos[i] = pos[i - 1] + QPointF(d.x() * ca - d.y() * sa, d.x() * sa + d.y() * ca);
    }

    // 7. Segment lengths.
    const int passes = std::max(sim.constraintIterations, 1);
    for (int pass = 0; pass < passes; ++pass) {
        const QPointF first = pos[1] - pos[0];
        const double firstLen = length(first);
        if (firstLen >= 0.001)
            pos[1] = pos[0] + first / firstLen * segLen;
        for (std::size_t k = 2; k < n; ++k) {
            const QPointF d = pos[k] - pos[k - 1];
            const double len = length(d);
            if (len < 0.001)
                continue;
            const QPointF correction = d * ((len - segLen) / 2 / len);
            pos[k - 1] += correction;
            pos[k] -= correction;
        }
        pos[0] = basePos;
    }

    // 8. Keep every joint within the cone around the inward direction.
    for (std::size_t j = 1; j < n; ++j) {
        const QPointF d = pos[j] - basePos;
        const double dist = length(d);
        if (dist < 0.5)
            continue;
        const double a = wrapAngle(std::atan2(d.y(), d.x()) - inwardAngle);
        if (std::abs(a) <= kAngleLimit)
            continue;
        const double limit = inwardAngle + (a > 0 ? kAngleLimit : -kAngleLimit);
        const QPointF bound = basePos + dist * QPointF(std::cos(limit), std::sin(limit));
        pos[j] += (bound - pos[j]) * 0.35;
    }
}

} // namespace velmora
