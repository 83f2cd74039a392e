#include "effects/GlitchGenerator.h"

#include "effects/EffectInput.h"
#include "effects/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::GlitchGenerator {

namespace {

constexpr double kAlways = 1e9;

using Palette = std::array<ColorRGB, 8>;

bool finiteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Everything one phase needs.
struct Context
{
    RandomSource& random;
    const Palette& palette;
    const QRectF& bounds;
    const QRectF& target;
    double cornerRadius;
    double duration;
    double s;
    std::vector<GlitchElement>& out;

    ColorRGB randomColor() { return palette[static_cast<std::size_t>(random.integer(0, 8))]; }

    GlitchElement& add(GlitchElement::Kind kind, const QRectF& rect, ColorRGB color)
    {
        GlitchElement e;
        e.kind = kind;
        e.rect = rect;
        e.r = color.red;
        e.g = color.green;
        e.b = color.blue;
        out.push_back(e);
        return out.back();
    }

    GlitchElement& ghost(QSizeF offset, ColorRGB color, double lineWidth)
    {
        GlitchElement& e = add(GlitchElement::Kind::ghostBorder, target, color);
        e.offset = offset;
        e.cornerRadius = cornerRadius;
        e.lineWidth = lineWidth;
        return e;
    }
};

void persistentGhosts(Context& c, int count, double step, double wideFrom, bool wide)
{
    for (int i = 0; i < count; ++i) {
        double m = (i + wideFrom) * (wide ? c.random.uniformClosed(2.5, 4.5) : c.random.uniformClosed(1.0, 2.2));
        if (i % 2 == 1)
            m = -m;
        const double ox = m * (wide ? c.random.uniformClosed(0.7, 1.2) : c.random.uniformClosed(0.6, 1.2));
        const double oy = m * (wide ? c.random.uniformClosed(0.6, 1.4) : c.random.uniformClosed(0.6, 1.2));
        const ColorRGB color = c.randomColor();
        const double lineWidth = wide ? c.random.uniformClosed(2.2, 3.6) : c.random.uniformClosed(0.8, 1.6);
        GlitchElement& e = c.ghost(QSizeF(ox, oy), color, lineWidth);
        e.alpha = (wide ? 0.42 : 0.22) + step * i;
        e.t0 = 0;
        e.t1 = kAlways;
        e.blinkFreq = (wide ? c.random.uniformClosed(0.5, 1.1) : c.random.uniformClosed(0.6, 1.4)) * 3.5 * c.s;
        e.blinkPhase = c.random.uniform(0, 10);
        e.blinkOnFraction = wide ? c.random.uniformClosed(0.55, 0.75) : c.random.uniformClosed(0.65, 0.85);
    }
}

void flashes(Context& c, int count)
{
    for (int i = 0; i < count; ++i) {
        const double a = c.random.uniformClosed(4, 18);
        const double ox = c.random.uniformClosed(-a, a);
        const double oy = c.random.uniformClosed(-a, a);
        const ColorRGB color = c.randomColor();
        const double t0 = c.random.uniform(0, c.duration);
        const double t1 = t0 + c.random.uniformClosed(0.1, 0.55);
        GlitchElement& e = c.ghost(QSizeF(ox, oy), color, c.random.uniformClosed(1.6, 3.6));
        e.t0 = t0;
        e.t1 = t1;
        e.alpha = 0.65 + 0.3 * c.s;
    }
}

QPointF clusterCentre(Context& c, const std::vector<QPointF>& chosen, double spacing)
{
    QPointF best;
    double bestScore = -1;
    for (int attempt = 0; attempt < 30; ++attempt) {
        const QPointF candidate = randomEdgePoint(c.random, c.target, c.bounds);
        double score = std::numeric_limits<double>::infinity();
        for (const QPointF& other : chosen)
            score = std::min(score, std::hypot(candidate.x() - other.x(), candidate.y() - other.y()));
        if (score >= spacing)
            return candidate;
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

void clusterRow(Context& c, QPointF centre, double q, double spread, double clusterWidth, double tau, double tauEnd)
{
    const double verticalJitter = c.random.uniformClosed(-1, 1);
    const double z = c.random.uniformClosed(1, 3);
    const qint64 segments = c.random.integerClosed(2, 4);
    const double rowWidth = c.random.uniformClosed(0.6, 1.0) * 2 * clusterWidth;
    const double horizontalJitter = c.random.uniformClosed(-10, 10);
    const double gap = c.random.uniformClosed(2, 4);
    const double fringe = c.random.uniformClosed(0, 1);
    const ColorRGB rowColor = c.randomColor();

    const double y = centre.y() - spread + q * 2 * spread + verticalJitter - z / 2;
    const double x0 = centre.x() - rowWidth / 2 + horizontalJitter;
    const double segmentWidth = rowWidth / static_cast<double>(segments);
    const std::size_t blocks = std::max<std::size_t>(1, EffectInput::count(std::ceil(segmentWidth / z), 10000));
    const double blockAlpha = 0.65 + 0.3 * c.s;
    const double fringeAlpha = (0.25 * c.s + 0.55) * 0.7;

    for (qint64 g = 0; g < segments; ++g) {
        const double x = static_cast<double>(g) * segmentWidth + x0 + c.random.uniformClosed(-25, 25);
        for (std::size_t j = 0; j < blocks; ++j) {
            const double bx = x + static_cast<double>(j) * z;
            ColorRGB color;
            if (c.random.uniformClosed(0, 1) < 0.7) {
                const double k = c.random.uniformClosed(0.65, 1.18);
                const double delta = c.random.uniformClosed(-0.08, 0.08);
                color = {std::clamp(rowColor.red * k + delta, 0.0, 1.0), std::clamp(rowColor.green * k, 0.0, 1.0),
                         std::clamp(rowColor.blue * k + delta / 2, 0.0, 1.0)};
            } else {
                color = c.randomColor();
            }
            const double alpha = c.random.uniformClosed(0.75, 1.0) * blockAlpha;
            for (const auto& [dx, fringeColor, a] :
                 {std::tuple{0.0, color, alpha}, std::tuple{gap, ColorRGB{0.95, 0.15, 0.3}, fringeAlpha},
                  std::tuple{-gap, ColorRGB{0.1, 0.9, 0.95}, fringeAlpha}}) {
                if (dx != 0 && !(fringe < 0.3))
                    break;
                GlitchElement& e = c.add(GlitchElement::Kind::block, QRectF(bx + dx, y, z, z), fringeColor);
                e.alpha = a;
                e.t0 = tau;
                e.t1 = tauEnd;
            }
        }
    }
}

void clusters(Context& c, double density)
{
    const double period = c.s <= 0.05 ? 240 : std::max(12 / c.s, 1.5);
    const double loops = std::max(1.0, std::floor(c.duration / period));
    const std::size_t n = std::max<std::size_t>(2, EffectInput::count(loops * density, 28));
    const double area = c.bounds.width() * c.bounds.height();
    const double spacing = std::max(std::sqrt(area) / std::sqrt(static_cast<double>(n)) * 0.65, 40.0);
    std::vector<QPointF> centres;
    for (std::size_t cluster = 0; cluster < n; ++cluster) {
        const QPointF centre = clusterCentre(c, centres, spacing);
        centres.push_back(centre);
        const double tau =
            std::fmod(static_cast<double>(cluster) * period + c.random.uniformClosed(-0.15 * period, 0.15 * period), c.duration);
        const double tauEnd = tau + c.random.uniformClosed(0.5, 1.0);
        const double spread = c.random.uniformClosed(8, 20);
        const double width = c.random.uniformClosed(60, 180);
        const qint64 rows = c.random.integerClosed(1, 3);
        for (qint64 r = 0; r < rows; ++r) {
            const double q = rows == 1 ? 0.5 : static_cast<double>(r) / static_cast<double>(rows - 1);
            clusterRow(c, centre, q, spread, width, tau, tauEnd);
        }
        const qint64 specks = 8 + c.random.integer(0, 17);
        for (qint64 i = 0; i < specks; ++i) {
            const double dx = c.random.uniformClosed(-width, width);
            const double dy = c.random.uniformClosed(-1.3 * spread, 1.3 * spread);
            const double side = c.random.uniformClosed(1, 2);
            const ColorRGB color = c.randomColor();
            const double t0 = tau + c.random.uniformClosed(-0.05, 0.1);
            const double t1 = t0 + c.random.uniformClosed(0.03, 0.18);
            GlitchElement& e = c.add(GlitchElement::Kind::block, QRectF(centre.x() + dx, centre.y() + dy, side, side), color);
            e.t0 = t0;
            e.t1 = t1;
            e.alpha = c.random.uniformClosed(0.5, 1.0) * (0.35 * c.s + 0.55);
        }
    }
}

// Short-lived pieces scattered over the loop: a start in [0, duration) and a life in [lo, hi].
void timed(Context& c, GlitchElement& e, double lifeLo, double lifeHi, double alpha)
{
    e.t0 = c.random.uniform(0, c.duration);
    e.t1 = e.t0 + c.random.uniformClosed(lifeLo, lifeHi);
    e.alpha = alpha;
}

void noise(Context& c, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const double side = c.random.uniformClosed(0.8, 2.2);
        const double x = c.random.uniform(c.bounds.left(), c.bounds.right());
        const double y = c.random.uniform(c.bounds.top(), c.bounds.bottom());
        GlitchElement& e = c.add(GlitchElement::Kind::block, QRectF(x, y, side, side), c.randomColor());
        timed(c, e, 0.03, 0.18, 0.35 + 0.3 * c.s);
    }
}

// A kind of full-width band: whether it may take the target's vertical range (55 %), its
// height, sideways shift, life and opacity.
struct BandKind
{
    bool targetRange;
    double heightLo, heightHi;
    double shift;
    double lifeLo, lifeHi;
    double alpha;
};

void bands(Context& c, std::size_t count, const BandKind& kind)
{
    for (std::size_t i = 0; i < count; ++i) {
        const QRectF& range = kind.targetRange && c.random.uniformClosed(0, 1) < 0.55 ? c.target : c.bounds;
        const double y = c.random.uniform(range.top(), range.bottom());
        const double height = c.random.uniformClosed(kind.heightLo, kind.heightHi);
        const double offset = c.random.uniformClosed(-kind.shift, kind.shift);
        GlitchElement& e = c.add(GlitchElement::Kind::sliceBand, QRectF(c.bounds.left(), y, c.bounds.width(), height),
                                 c.randomColor());
        e.offset = QSizeF(offset, 0);
        timed(c, e, kind.lifeLo, kind.lifeHi, kind.alpha);
    }
}

} // namespace

QPointF randomEdgePoint(RandomSource& random, const QRectF& targetRect, const QRectF& bounds)
{
    const QRectF& t = targetRect;
    if (random.uniformClosed(0, 1) < 0.45) {
        const qint64 side = random.integer(0, 4);
        const double along = random.uniformClosed(-40, 40);
        const double across = random.uniformClosed(-55, 55);
        switch (side) {
        case 0:
            return {random.uniformClosed(t.left(), t.right()) + along, t.top() + across};
        case 1:
            return {t.right() + across, random.uniformClosed(t.top(), t.bottom()) + along};
        case 2:
            return {random.uniformClosed(t.left(), t.right()) + along, t.bottom() + across};
        default:
            return {t.left() + across, random.uniformClosed(t.top(), t.bottom()) + along};
        }
    }
    const double x = random.uniformClosed(bounds.left(), bounds.right());
    return {x, random.uniformClosed(bounds.top(), bounds.bottom())};
}

std::vector<GlitchElement> generateElements(RandomSource& random, const EdgeEffectParams& params,
                                            SanSettings::ThemeColor themeColor, const QRectF& bounds,
                                            const QRectF& targetRect, double cornerRadius, double duration)
{
    std::vector<GlitchElement> out;
    if (!EffectInput::usableRect(bounds) || !finiteRect(targetRect) || !std::isfinite(duration) || !(duration > 0))
        return out;
    const double s = std::pow(std::clamp(EffectInput::finiteOrZero(params.intensity), 0.0, 1.0), 1.8);
    if (s < 0.01)
        return out;
    const double density = EffectInput::finiteOrZero(params.density);
    const double f = density < 1 ? 3.2 * std::max(density, 0.0) + 0.4 : 3.6;
    const Palette palette = SanSettings::glitchPalette(themeColor);
    const double timeScale = std::clamp(duration / 5, 1.0, 3.0);
    const double areaScale = std::clamp(std::sqrt(bounds.width() * bounds.height() / 374400), 1.0, 1.6);

    Context c{random, palette, bounds, targetRect, EffectInput::finiteOrZero(cornerRadius), duration, s, out};
    persistentGhosts(c, static_cast<int>(std::floor(10 * s)), 0.035, 1, false);
    persistentGhosts(c, static_cast<int>(std::floor(5 * s)), 0.06, 2, true);
    flashes(c, static_cast<int>(std::floor(22 * s)));
    clusters(c, f);
    const double n = std::min(3.0, timeScale * (f * areaScale));
    noise(c, EffectInput::count(std::floor(120 * s) * n, 1000));
    bands(c, EffectInput::count(std::floor(14 * s) * n, 1000), {true, 2, 12, 45, 0.04, 0.18, 0.35 + 0.4 * s});
    bands(c, EffectInput::count(std::floor(18 * s) * n, 1000), {false, 0.5, 1.6, 3, 0.02, 0.1, 0.45 + 0.3 * s});
    return out;
}

} // namespace velmora::GlitchGenerator
