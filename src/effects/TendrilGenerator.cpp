#include "effects/TendrilGenerator.h"

#include "effects/EffectInput.h"
#include "effects/Perimeter.h"
#include "effects/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::TendrilGenerator {

namespace {

constexpr double kPi = std::numbers::pi;
// More segments than this would only cost memory: a 3 pt step keeps strokes up to 3000 pt smooth.
constexpr std::size_t kMaxSegments = 1000;

bool holds(const GrowthModes& modes, GrowthMode mode) { return std::find(modes.begin(), modes.end(), mode) != modes.end(); }

struct Side
{
    double start;
    double end;
    double outwardAngle;
};

struct Stroke
{
    double lo;
    double hi;
    double angle;
    double multiplier;
    double delay;
};

} // namespace

void growTendrilBranch(RandomSource& random, int depth, std::vector<Branch>& branches, const EdgeEffectParams& params,
                       QPointF origin, double angle, double length, double t0, double width, double alpha,
                       double hueShift, double wobble, double span)
{
    if (depth > 3 || !(length >= 2) || !std::isfinite(length))
        return;
    const std::size_t segments = std::max<std::size_t>(4, EffectInput::count(length / 3, kMaxSegments));
    const double step = length / static_cast<double>(segments);

    Branch branch;
    branch.points.reserve(segments + 1);
    branch.points.push_back(origin);
    double heading = angle;
    for (std::size_t i = 0; i < segments; ++i) {
        heading += random.uniformClosed(-wobble, wobble);
        const QPointF& last = branch.points.back();
        branch.points.emplace_back(last.x() + step * std::cos(heading), last.y() + step * std::sin(heading));
    }
    const QPointF chord = branch.points.back() - origin;
    const double d = std::max(std::hypot(chord.x(), chord.y()), 0.01);
    branch.t0 = t0;
    branch.t1 = t0 + span;
    branch.width = width;
    branch.alpha = alpha;
    branch.hueShift = hueShift;
    branch.swayPhase = random.uniform(0, 2 * kPi);
    branch.swayFreq = random.uniformClosed(0.25, 0.55);
    branch.swayAmp = random.uniformClosed(1.2, 3.5);
    branch.swayDirX = -chord.y() / d;
    branch.swayDirY = chord.x() / d;
    branches.push_back(std::move(branch));
    // Children append to the list, so the parent is found again by index, not by reference.
    const std::size_t self = branches.size() - 1;

    if (depth > 1 || !params.branching)
        return;
    const qint64 attempts = random.integer(0, 2);
    const qint64 s = static_cast<qint64>(segments);
    for (qint64 k = 0; k < attempts; ++k) {
        if (random.uniformClosed(0, 1) > 0.42)
            continue;
        const qint64 j = s / 2 + random.integer(0, s - s / 2);
        const QPointF joint = branches[self].points[static_cast<std::size_t>(j)];
        const QPointF before = branches[self].points[static_cast<std::size_t>(j - 1)];
        const double theta = std::atan2(joint.y() - before.y(), joint.x() - before.x());
        const double childAngle = theta + random.uniformClosed(-1.4, 1.4);
        const double childLength = length * random.uniformClosed(0.4, 0.7);
        growTendrilBranch(random, depth + 1, branches, params, joint, childAngle, childLength,
                          t0 + static_cast<double>(j) / static_cast<double>(s) * span, std::max(0.4, width * 0.7),
                          alpha * 0.85, hueShift, wobble * 0.9, span);
    }
}

std::vector<Branch> makeTendrilBranches(RandomSource& random, const EdgeEffectParams& params,
                                        const GrowthModes& directions, const QRectF& rect)
{
    std::vector<Branch> branches;
    if (!EffectInput::usableRect(rect) || directions.empty())
        return branches;
    const double intensity = EffectInput::finiteOrZero(params.intensity);
    const double density = EffectInput::finiteOrZero(params.density);

    const double budget = static_cast<double>(EffectInput::count(density < 1 ? 16 + 114 * std::max(density, 0.0) : 130, 130));
    const double multiplier = 2.1 * intensity + 0.3;
    const bool hasOutward = holds(directions, GrowthMode::outward);
    const bool hasInward = holds(directions, GrowthMode::inward);
    GrowthModes secondary;
    if (hasOutward && !hasInward)
        secondary.push_back(GrowthMode::inward);
    if (hasInward && !hasOutward)
        secondary.push_back(GrowthMode::outward);

    const double w = rect.width();
    const double h = rect.height();
    const double p = 2 * (w + h);
    const Side sides[] = {{0, w, -kPi / 2}, {w, w + h, 0}, {w + h, 2 * w + h, kPi / 2}, {2 * w + h, p, kPi}};

    for (const Side& side : sides) {
        const double length = side.end - side.start;
        const std::size_t roots = std::max<std::size_t>(2, EffectInput::count(length / p * budget * 1.15, 1000));
        const double inwardAngle = side.outwardAngle + kPi;
        for (std::size_t i = 0; i < roots; ++i) {
            const double e = Perimeter::sideEase((static_cast<double>(i) + random.uniformClosed(0.1, 0.9)) /
                                                 static_cast<double>(roots));
            const QPointF root = Perimeter::pointOnPerimeter(rect, side.start + length * e);
            const double tStart = random.uniformClosed(0, 0.55);
            const double hue = random.uniformClosed(-0.04, 0.04);
            const double weight = Perimeter::cornerWeight(e);

            for (GrowthMode mode : directions) {
                Stroke stroke{35, 105, inwardAngle, multiplier, 0.08};
                if (mode == GrowthMode::outward) {
                    if (hasInward && random.uniformClosed(0, 1) > 0.35)
                        continue;
                    stroke = {8, 24, side.outwardAngle, 1, 0};
                }
                const double l = random.uniformClosed(stroke.lo, stroke.hi);
                const double width = random.uniformClosed(0.5, 1.5);
                const double alpha = random.uniformClosed(0.5, 0.9);
                const double jitter = random.uniformClosed(-0.4, 0.4);
                growTendrilBranch(random, 0, branches, params, root, stroke.angle + jitter,
                                  stroke.multiplier * l * weight, stroke.delay + tStart, width, alpha, hue, 0.42, 0.42);
            }
            for (GrowthMode mode : secondary) {
                const bool inward = mode == GrowthMode::inward;
                if (!(random.uniformClosed(0, 1) < (inward ? 0.85 : 0.18)))
                    continue;
                Stroke stroke{20, 55, inwardAngle, multiplier, 0.08};
                if (!inward)
                    stroke = {4, 14, side.outwardAngle + (random.coin() ? 0.35 : -0.35) * kPi, 1, 0};
                const double l = random.uniformClosed(stroke.lo, stroke.hi);
                const double width = random.uniformClosed(0.5, 1.5) * 0.7;
                const double alpha = random.uniformClosed(0.5, 0.9) * 0.7;
                const double jitter = random.uniformClosed(-0.4, 0.4);
                growTendrilBranch(random, 0, branches, params, root, stroke.angle + jitter,
                                  stroke.multiplier * l * weight, stroke.delay + tStart, width, alpha, hue, 0.25, 0.42);
            }
        }
    }
    return branches;
}

} // namespace velmora::TendrilGenerator
