#include "effects/PixelGenerator.h"

#include "effects/EffectInput.h"
#include "effects/Perimeter.h"
#include "effects/RandomSource.h"

#include <algorithm>
#include <cmath>

namespace velmora::PixelGenerator {

double randomTangentJitter(RandomSource& random)
{
    if (random.uniformClosed(0, 1) < 0.08)
        return random.uniformClosed(-22, 22);
    return random.uniformClosed(-6, 6);
}

double randomPixelSize(RandomSource& random, double nearness)
{
    const double base = random.uniformClosed(1.6, 3.4);
    return base + nearness * random.uniformClosed(0, 3.2);
}

std::vector<PixelParticle> generatePixels(RandomSource& random, const EdgeEffectParams& params,
                                          const GrowthModes& directions, const QRectF& rect)
{
    std::vector<PixelParticle> pixels;
    if (!EffectInput::usableRect(rect))
        return pixels;
    const double intensity = EffectInput::finiteOrZero(params.intensity);
    const double density = EffectInput::finiteOrZero(params.density);

    const double w = rect.width();
    const double h = rect.height();
    const double p = 2 * (w + h);
    const double factor = density < 1 ? 3.2 * std::max(density, 0.0) + 0.4 : 3.6;
    const std::size_t count = EffectInput::count((1.2 * intensity + 0.05) * factor * p, kMaxPixels);
    if (count == 0)
        return pixels;

    const GrowthModes modes = directions.empty() ? GrowthModes{GrowthMode::outward} : directions;
    const bool hasOutward = std::find(modes.begin(), modes.end(), GrowthMode::outward) != modes.end();
    const bool hasInward = std::find(modes.begin(), modes.end(), GrowthMode::inward) != modes.end();
    GrowthModes secondary;
    if (hasOutward && !hasInward)
        secondary.push_back(GrowthMode::inward);
    if (hasInward && !hasOutward)
        secondary.push_back(GrowthMode::outward);

    const double sides[4][2] = {{0, w}, {w, h}, {w + h, w}, {2 * w + h, h}};
    const double depthScale = intensity * 300 + 20;

    pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& side = sides[random.integer(0, 4)];
        const double e = Perimeter::sideEase(random.uniformClosed(0, 1));
        const double distance = side[0] + side[1] * e;
        const QPointF point = Perimeter::pointOnPerimeter(rect, distance);
        const QPointF normal = Perimeter::perimeterNormal(rect, distance);

        GrowthMode mode;
        double depthFactor = 1;
        if (!secondary.empty() && random.uniformClosed(0, 1) < 0.1) {
            mode = secondary[static_cast<std::size_t>(random.integer(0, static_cast<qint64>(secondary.size())))];
            depthFactor = 0.35;
        } else {
            mode = modes[static_cast<std::size_t>(random.integer(0, static_cast<qint64>(modes.size())))];
        }
        double sign = 1;
        if (mode == GrowthMode::inward) {
            sign = -1;
            depthFactor *= 0.7;
        }

        const double maxDepth = Perimeter::cornerWeight(e) * depthScale;
        const double depth = std::pow(random.uniformClosed(0, 1), 2.4) * maxDepth * depthFactor;
        const double jitter = randomTangentJitter(random);
        const double nearness = 1 - std::min(1.0, depth / (maxDepth > 1 ? maxDepth : 1.0));

        PixelParticle particle;
        particle.size = randomPixelSize(random, nearness);
        particle.t0 = random.uniformClosed(0, 0.85) + (1 - nearness) * 0.4;
        particle.alpha = random.uniformClosed(0.45, 0.95) * (0.4 + 0.6 * nearness);
        particle.hueShift = random.uniformClosed(-0.05, 0.05);
        particle.satBoost = random.uniformClosed(-0.2, 0.15);
        particle.blinkPhase = random.uniform(0, 10);
        particle.blinkFreq = random.uniformClosed(0.15, 0.4);
        particle.blinkOnFraction = random.uniformClosed(0.55, 0.85);
        particle.position = point + sign * depth * normal + jitter * QPointF(-normal.y(), normal.x());
        pixels.push_back(particle);
    }
    return pixels;
}

} // namespace velmora::PixelGenerator
