#include "effects/TentacleGenerator.h"

#include "effects/AngleMath.h"
#include "effects/EffectInput.h"
#include "effects/Perimeter.h"
#include "effects/RandomSource.h"
#include "effects/SplitMix64Generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::TentacleGenerator {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::size_t kMaxSegments = 2000;
constexpr quint64 kLoopSeed = 0xB4DCBE3EEB334149ULL;

// S steps from `root`, each turning by a little noise and then a little towards `target`.
std::vector<QPointF> steer(RandomSource& random, QPointF root, double heading, double target, std::size_t segments,
                           double step)
{
    std::vector<QPointF> points;
    points.reserve(segments + 1);
    points.push_back(root);
    for (std::size_t i = 0; i < segments; ++i) {
        heading += random.uniformClosed(-0.08, 0.08);
        heading += 0.012 * wrapAngle(target - heading);
        const QPointF& last = points.back();
        points.emplace_back(last.x() + step * std::cos(heading), last.y() + step * std::sin(heading));
    }
    return points;
}

} // namespace

std::vector<Branch> makeRadialBranches(RandomSource& random, int count, std::optional<double> innerRadius, double size)
{
    std::vector<Branch> branches;
    if (count <= 0 || !std::isfinite(size) || !(size > 0))
        return branches;
    const double scale = size / 150;
    const QPointF centre(0.5 * size, 0.5 * size);
    const double r = innerRadius && std::isfinite(*innerRadius) ? *innerRadius : 0.25 * size;
    const double budget = 0.48 * size - r;
    const double r0 = std::max(r - std::max(0.008 * size, 2.0), 0.0);
    const double g = std::max(4 * scale, 2.0);

    branches.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double theta = 2 * kPi * i / count + random.uniformClosed(-0.26, 0.26);
        const double tau = random.coin() ? theta + 0.4 : theta - 0.4;
        const double a = random.uniformClosed(0.55, 1);
        const double length = (0.75 + 0.25 * a) * budget;
        const std::size_t segments = std::max<std::size_t>(EffectInput::count(length / g, kMaxSegments), 14);
        const QPointF root = centre + r0 * QPointF(std::cos(theta), std::sin(theta));

        Branch b;
        b.points = steer(random, root, theta, tau, segments, length / static_cast<double>(segments));
        b.width = (6 + 8 * a) * scale * random.uniformClosed(0.92, 1.08);
        b.alpha = random.uniformClosed(0.7, 0.95);
        b.hueShift = random.uniformClosed(-0.05, 0.05);
        b.swayPhase = random.uniform(0, 2 * kPi);
        b.swayFreq = random.uniformClosed(0.25, 0.55);
        b.swayAmp = random.uniformClosed(2, 4) * scale;
        b.swayDirX = std::cos(tau);
        b.swayDirY = std::sin(tau);
        b.t0 = 0;
        b.t1 = 0.001;
        branches.push_back(std::move(b));
    }
    return branches;
}

std::vector<Branch> makeEdgeTentacleBranches(RandomSource& random, const EdgeEffectParams& params, const QRectF& rect)
{
    std::vector<Branch> branches;
    if (!EffectInput::usableRect(rect))
        return branches;
    const double intensity = std::clamp(EffectInput::finiteOrZero(params.intensity), 0.0, 1.0);
    const double density = std::clamp(EffectInput::finiteOrZero(params.density), 0.0, 1.0);
    const double budget = static_cast<double>(std::clamp<std::size_t>(EffectInput::count(8 + 47 * density, 55), 4, 55));
    const double k = 0.4 + 1.6 * intensity;
    const double w = rect.width();
    const double h = rect.height();
    const double p = 2 * (w + h);
    const double sigma = 0.15 * p;
    const double centres[] = {w, 2 * w + h};
    struct Side
    {
        double from, to, tangent, inward;
    };
    const Side sides[] = {{0, w, 0, kPi / 2}, {w, w + h, kPi / 2, kPi}, {w + h, 2 * w + h, kPi, 3 * kPi / 2}, {2 * w + h, p, 3 * kPi / 2, 0}};

    for (const Side& side : sides) {
        const double span = side.to - side.from;
        const std::size_t slots = std::max<std::size_t>(EffectInput::count(span / p * budget * 1.15 * 2, 1000), 2);
        for (std::size_t j = 0; j < slots; ++j) {
            const double q = random.uniformClosed(0.15, 0.85);
            const double v = random.uniformClosed(0, 1);
            const double d = side.from + (static_cast<double>(j) + q) / static_cast<double>(slots) * span;
            double e = std::numeric_limits<double>::infinity();
            for (double c : centres) {
                const double around = std::abs(d - c);
                e = std::min(e, std::min(around, p - around));
            }
            if (!(v <= 0.15 + 0.55 * std::exp(-(e / sigma) * (e / sigma))))
                continue;

            const QPointF root = Perimeter::pointOnPerimeter(rect, d);
            const double h0 = random.coin() ? side.tangent : side.tangent + kPi;
            const double u = random.uniformClosed(0, 1);
            const double length = (70 + 110 * u) * k * random.uniformClosed(0.92, 1.08);
            const std::size_t segments = std::max<std::size_t>(EffectInput::count(length * 0.25, kMaxSegments), 10);
            const double heading = wrapAngle(side.inward - h0) > 0 ? h0 + 0.18 : h0 - 0.18;

            Branch b;
            b.points = steer(random, root, heading, side.inward, segments, length / static_cast<double>(segments));
            b.width = (6 + 8 * u) * random.uniformClosed(0.92, 1.08);
            b.alpha = random.uniformClosed(0.7, 0.95);
            b.hueShift = random.uniformClosed(-0.05, 0.05);
            b.t0 = random.uniformClosed(0, 0.4);
            b.swayPhase = random.uniform(0, 2 * kPi);
            b.swayFreq = random.uniformClosed(0.25, 0.55);
            b.swayAmp = random.uniformClosed(2, 4);
            b.t1 = b.t0 + 0.42;
            b.swayDirX = std::cos(side.inward);
            b.swayDirY = std::sin(side.inward);
            branches.push_back(std::move(b));
        }
    }
    return branches;
}

std::vector<TentacleLoopTiming> makeLoopTimings(int count, int baseFrames)
{
    std::vector<TentacleLoopTiming> timings;
    if (count <= 0)
        return timings;
    const double base = std::max(8, baseFrames);
    SplitMix64Generator generator(kLoopSeed);
    timings.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double x = static_cast<double>(generator.splitMix64Next() & 0xFFFFFFFFULL) / 4294967295.0;
        const double f = std::round((0.72 + 0.64 * x) * base);
        timings.push_back({std::max(8, static_cast<int>(f))});
    }
    return timings;
}

} // namespace velmora::TentacleGenerator
