#include "effects/TentacleFrameBuilder.h"

#include "effects/EffectColor.h"
#include "effects/TentacleSim.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

TentacleRenderFrame::TentacleRenderFrame()
{
    for (QPainterPath& p : bodyBuckets)
        p.setFillRule(Qt::WindingFill);
    for (auto* set : {&shSuckers, &hiSuckers})
        for (QPainterPath& p : *set)
            p.setFillRule(Qt::WindingFill);
}

namespace TentacleFrameBuilder {

namespace {

double length(QPointF v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

// The growth share of a chain at growth clock g: 0 before its window, 1 after it.
double growthShare(const TChain& chain, const TentacleFrameStyle& style, double g)
{
    if (style.lengthOverride)
        return std::clamp(std::isfinite(*style.lengthOverride) ? *style.lengthOverride : 0.0, 0.0, 1.0);
    double window = chain.t1 - chain.t0;
    if (window <= 0.001)
        window = 0.001;
    const double c = (g - chain.t0) / window;
    return c > 0 ? std::min(c, 1.0) : 0.0;
}

void addCircle(QPainterPath& path, QPointF centre, double radius)
{
    path.addEllipse(centre, radius, radius);
}

// The tapering body of joints 0 … n: one closed outline and a disc on every joint wide enough.
QPainterPath body(TentacleSim& sim, const std::vector<QPointF>& joints, std::size_t n, double baseWidth)
{
    std::vector<QPointF>& a = sim.leftPtsBuf;
    std::vector<QPointF>& b = sim.rightPtsBuf;
    a.clear();
    b.clear();
    const auto halfWidth = [n, baseWidth](std::size_t i) {
        return (1 - std::pow(static_cast<double>(i) / static_cast<double>(n), 1.4)) * baseWidth * 0.5;
    };
    for (std::size_t i = 0; i <= n; ++i) {
        const QPointF u = joints[std::min(i + 1, n)] - joints[i > 0 ? i - 1 : 0];
        const double l = std::max(length(u), 0.001);
        const QPointF v = QPointF(-u.y(), u.x()) / l * halfWidth(i);
        a.push_back(joints[i] + v);
        b.push_back(joints[i] - v);
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(a[0]);
    path.lineTo(b[0]);
    for (std::size_t i = 1; i <= n; ++i)
        path.lineTo(b[i]);
    path.lineTo(a[n]);
    for (std::size_t i = n; i-- > 0;)
        path.lineTo(a[i]);
    path.closeSubpath();
    for (std::size_t k = 0; k <= n; ++k)
        if (const double h = halfWidth(k); h >= 0.35)
            addCircle(path, joints[k], h);
    return path;
}

} // namespace

int suckerBucket(double hueShift)
{
    const double j = std::floor((hueShift + 0.05) / 0.1 * 4);
    if (!(j > 0))
        return 0;
    return j >= 3 ? 3 : static_cast<int>(j);
}

TentacleRenderFrame makeRenderFrame(TentacleSim& sim, const TentacleFrameStyle& style, std::optional<double> factor,
                                    bool collect, double growth)
{
    TentacleRenderFrame frame;
    std::vector<std::size_t> drawnChains;
    int drawn = 0;
    for (std::size_t ci = 0; ci < sim.chains.size(); ++ci) {
        const TChain& chain = sim.chains[ci];
        const std::size_t k = chain.pos.size();
        if (k < 2)
            continue;
        double gamma = growthShare(chain, style, growth);
        if (gamma <= 0)
            continue;
        if (factor)
            gamma *= std::clamp(std::isfinite(*factor) ? *factor : 0.0, 0.0, 1.0);
        if (gamma <= 0.001)
            continue;
        const std::size_t n = std::max<std::size_t>(static_cast<std::size_t>(std::floor(gamma * static_cast<double>(k - 1))), 1);
        const double baseWidth = std::max(1.4 * chain.width, 1.2) * style.widthMultiplier;
        const QPainterPath outline = body(sim, chain.pos, n, baseWidth);
        const int bucket = drawn % 10;
        frame.bodyBuckets[static_cast<std::size_t>(bucket)].addPath(outline);
        if (collect) {
            TentacleRenderChain part;
            part.bodyBucket = bucket;
            part.body = outline;
            part.segments = static_cast<int>(n + 1);
            for (auto* set : {&part.shSuckers, &part.hiSuckers})
                for (QPainterPath& p : *set)
                    p.setFillRule(Qt::WindingFill);
            frame.chainFrames.push_back(std::move(part));
            drawnChains.push_back(ci);
        }
        ++drawn;
        frame.chains += 1;
        frame.segments += static_cast<int>(n + 1);
    }
    if (!style.drawSuckers)
        return frame;

    std::size_t collected = 0;
    for (std::size_t ci = 0; ci < sim.chains.size(); ++ci) {
        const TChain& chain = sim.chains[ci];
        const std::size_t k = chain.pos.size();
        if (k < 2)
            continue;
        // Suckers of a chain whose body was skipped are drawn too; they go into a part only
        // when that chain has one.
        TentacleRenderChain* part = nullptr;
        if (collect && collected < drawnChains.size() && drawnChains[collected] == ci)
            part = &frame.chainFrames[collected++];
        const double e = growthShare(chain, style, growth);
        if (e <= 0.001)
            continue;
        const std::size_t a = static_cast<std::size_t>(std::floor(static_cast<double>(k - 1) * e));
        const std::size_t n = std::max<std::size_t>(a, 1);
        const int bucket = suckerBucket(chain.hueShift);

        double sizeFactor = 1;
        long count = 0;
        if (!factor) {
            count = a < 9 ? 3 : a > 29 ? 10 : static_cast<long>(n / 3);
        } else {
            const double f = std::clamp(std::isfinite(*factor) ? *factor : 0.0, 0.0, 1.0);
            sizeFactor = std::pow(f, 2.2);
            count = std::lround(static_cast<double>(n) / 3 * sizeFactor);
            if (count > 9)
                count = 10;
        }
        if (count < 1)
            continue;
        for (long j = 1; j <= count; ++j) {
            const double q = static_cast<double>(j) / static_cast<double>(count + 1);
            if (q > 0.85)
                continue;
            const std::size_t upper = std::max<std::size_t>(n - 1, 1);
            const std::size_t m = std::clamp<std::size_t>(static_cast<std::size_t>(std::floor(q * static_cast<double>(n))), 1, upper);
            QPointF u = chain.pos[std::min(m + 1, n)] - chain.pos[m - 1];
            u /= std::max(length(u), 0.001);
            const QPointF side = chain.curlSign >= 0 ? QPointF(-u.y(), u.x()) : QPointF(u.y(), -u.x());
            const QPointF centre = chain.pos[m] + side * 0.32 * chain.width;
            double r = (0.42 - 0.3 * q) * chain.width * style.widthMultiplier * sizeFactor;
            if (!factor)
                r = std::max(r, 1.0);
            else if (r <= 0.05)
                continue;
            const auto b = static_cast<std::size_t>(bucket);
            const QPointF highlight = centre - QPointF(0.2 * r, 0.2 * r);
            addCircle(frame.shSuckers[b], centre, r);
            addCircle(frame.hiSuckers[b], highlight, 0.45 * r);
            frame.shAlphaAccum[b] += chain.alpha;
            frame.hiAlphaAccum[b] += 0.9 * chain.alpha;
            frame.suckerCounts[b] += 1;
            if (part) {
                addCircle(part->shSuckers[b], centre, r);
                addCircle(part->hiSuckers[b], highlight, 0.45 * r);
                part->shAlphaAccum[b] += chain.alpha;
                part->hiAlphaAccum[b] += 0.9 * chain.alpha;
                part->suckerCounts[b] += 1;
            }
        }
    }
    return frame;
}

void drawFrame(QPainter& painter, const TentacleRenderFrame& frame, SanSettings::ThemeColor color)
{
    const ColorHSB hsb = SanSettings::themeColorHSB(color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // One colour at full opacity inside a layer shown at 0.85 is the union of the bodies filled
    // once at 0.85.
    QPainterPath bodies;
    bodies.setFillRule(Qt::WindingFill);
    for (const QPainterPath& p : frame.bodyBuckets)
        if (!p.isEmpty())
            bodies.addPath(p);
    if (!bodies.isEmpty())
        painter.fillPath(bodies, EffectColor::fromHsb(hsb.hue, hsb.saturation, hsb.brightness, 0.85));
    for (std::size_t i = 0; i < 4; ++i) {
        const int m = frame.suckerCounts[i];
        if (m <= 0)
            continue;
        const double hue = hsb.hue + (static_cast<double>(i) + 0.5) / 4 * 0.1 - 0.05;
        if (!frame.shSuckers[i].isEmpty())
            painter.fillPath(frame.shSuckers[i], EffectColor::fromHsb(hue, std::min(hsb.saturation + 0.1, 1.0),
                                                                      std::max(hsb.brightness - 0.4, 0.0), frame.shAlphaAccum[i] / m));
        if (!frame.hiSuckers[i].isEmpty())
            painter.fillPath(frame.hiSuckers[i], EffectColor::fromHsb(hue, std::max(hsb.saturation - 0.35, 0.0),
                                                                      std::min(hsb.brightness + 0.2, 1.0), frame.hiAlphaAccum[i] / m));
    }
    painter.restore();
}

} // namespace TentacleFrameBuilder
} // namespace velmora
