#include "effects/TentacleFrameBuilder.h"

#include "effects/BodySilhouette.h"
#include "effects/CoverageFill.h"
#include "effects/DiscStamps.h"
#include "effects/PixelBlend.h"
#include "effects/EffectColor.h"
#include "effects/TentacleSim.h"
#include "effects/TileCoverage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace velmora {

void TentacleRenderFrame::add(const TentacleRenderChain& part)
{
    if (m_spare.empty()) {
        chainFrames.push_back(part);
    } else {
        chainFrames.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
        chainFrames.back() = part;
    }
    for (std::size_t b = 0; b < 4; ++b) {
        shAlphaAccum[b] += part.shAlphaAccum[b];
        hiAlphaAccum[b] += part.hiAlphaAccum[b];
        suckerCounts[b] += part.suckerCounts[b];
    }
    chains += 1;
    segments += part.segments;
}

void TentacleRenderFrame::restart()
{
    for (TentacleRenderChain& part : chainFrames)
        m_spare.push_back(std::move(part));
    chainFrames.clear();
    shAlphaAccum = {};
    hiAlphaAccum = {};
    suckerCounts = {};
    chains = 0;
    segments = 0;
}

namespace TentacleFrameBuilder {

namespace {

// Side of the tiles the bodies are faded (or their layer cleared and composited) in, in device
// pixels.
constexpr int kTile = 16;
// The bodies' opacity, 0.85 of 255 rounded the raster engine's way.
constexpr quint32 kBodyOpacity = 217;
// Bends gentler than this (radians) leave a joint's disc inside the body outline.
constexpr double kSmoothBend = 0.12;

double length(QPointF v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

double unitOrZero(double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0); }

// The growth share of a chain at growth clock g: 0 before its window, 1 after it.
double growthShare(const TChain& chain, const TentacleFrameStyle& style, double g)
{
    if (style.lengthOverride)
        return unitOrZero(*style.lengthOverride);
    double window = chain.t1 - chain.t0;
    if (window <= 0.001)
        window = 0.001;
    const double c = (g - chain.t0) / window;
    return c > 0 ? std::min(c, 1.0) : 0.0;
}

// Calls `f` with the bounding box of each piece of a part's body (side A's point k faces side
// B's: joints k and k + 1), so that a long curved body counts the tiles along it rather than
// its whole bounding box, then of each joint disc and, with `suckers`, of each sucker disc.
template<typename F>
void forEachPieceBox(const TentacleRenderChain& part, bool suckers, F f)
{
    const std::vector<QPointF>& o = part.outline;
    const std::size_t m = o.size();
    const std::size_t joints = m / 2; // the outline holds 2 (n + 1) points for joints 0 … n
    const auto sideA = [&o, m](std::size_t k) { return o[k == 0 ? 0 : m - k]; };
    const auto sideB = [&o](std::size_t k) { return o[k + 1]; };
    for (std::size_t k = 0; k + 1 < joints; ++k) {
        const QPointF corners[] = {sideA(k), sideA(k + 1), sideB(k), sideB(k + 1)};
        double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
        for (const QPointF& c : corners) {
            left = std::min(left, c.x());
            right = std::max(right, c.x());
            top = std::min(top, c.y());
            bottom = std::max(bottom, c.y());
        }
        f(QRectF(left, top, right - left, bottom - top));
    }
    const auto disc = [&f](const Disc& d) { f(QRectF(d.centre.x() - d.radius, d.centre.y() - d.radius, 2 * d.radius, 2 * d.radius)); };
    for (const Disc& d : part.joints)
        disc(d);
    if (!suckers)
        return;
    for (const auto* lists : {&part.shSuckers, &part.hiSuckers})
        for (const std::vector<Disc>& discs : *lists)
            for (const Disc& d : discs)
                disc(d);
}

// Takes every pixel of `runs` to 0.85 of itself, as an opacity of 0.85 composites it onto an
// empty image; empty pixels are skipped.
void fadeBodies(QImage& image, const std::vector<QRect>& runs)
{
    const QRect bounds = image.rect();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect& run : runs) {
        const QRect r = run.intersected(bounds);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<quint32*>(bits + y * stride) + r.left();
            for (int x = 0; x < r.width(); ++x)
                if (line[x] != 0)
                    line[x] = PixelBlend::byteMul(line[x], kBodyOpacity);
        }
    }
}

// The tapering body of joints 0 … n: one closed outline (side A out, side B back) and a disc
// on every joint wide enough to need rounding.
void buildBody(TentacleSim& sim, const std::vector<QPointF>& joints, std::size_t n, double baseWidth, TentacleRenderChain& part)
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
    part.outline.reserve(2 * (n + 1));
    part.outline.push_back(a[0]);
    part.outline.insert(part.outline.end(), b.begin(), b.end());
    part.outline.insert(part.outline.end(), a.rbegin(), a.rend() - 1);
    // A joint disc only shows where the outline turns a corner or ends (the root); along a
    // gentle curve it lies inside the outline, so it is left out there to save a fill.
    for (std::size_t k = 0; k <= n; ++k) {
        const double h = halfWidth(k);
        if (h < 0.35)
            continue;
        if (k > 0 && k < n) {
            const QPointF in = joints[k] - joints[k - 1];
            const QPointF out = joints[k + 1] - joints[k];
            const double cross = in.x() * out.y() - in.y() * out.x();
            const double dot = in.x() * out.x() + in.y() * out.y();
            if (std::abs(std::atan2(cross, dot)) < kSmoothBend)
                continue;
        }
        part.joints.push_back({joints[k], h});
    }
    BodySilhouette::pieces(part.outline, part.joints, part.rim);
}

void addSuckers(const TChain& chain, const TentacleFrameStyle& style, std::optional<double> factor, double growth,
                TentacleRenderChain& part)
{
    const std::size_t k = chain.pos.size();
    const double e = growthShare(chain, style, growth);
    if (e <= 0.001)
        return;
    const std::size_t a = static_cast<std::size_t>(std::floor(static_cast<double>(k - 1) * e));
    const std::size_t n = std::max<std::size_t>(a, 1);
    const auto bucket = static_cast<std::size_t>(suckerBucket(chain.hueShift));

    double sizeFactor = 1;
    long count = 0;
    if (!factor) {
        count = a < 9 ? 3 : a > 29 ? 10 : static_cast<long>(n / 3);
    } else {
        sizeFactor = std::pow(unitOrZero(*factor), 2.2);
        count = std::lround(static_cast<double>(n) / 3 * sizeFactor);
        if (count > 9)
            count = 10;
    }
    for (long j = 1; j <= count; ++j) {
        const double q = static_cast<double>(j) / static_cast<double>(count + 1);
        if (q > 0.85)
            continue;
        const std::size_t m =
            std::clamp<std::size_t>(static_cast<std::size_t>(std::floor(q * static_cast<double>(n))), 1, std::max<std::size_t>(n - 1, 1));
        QPointF u = chain.pos[std::min(m + 1, n)] - chain.pos[m - 1];
        u /= std::max(length(u), 0.001);
        const QPointF side = chain.curlSign >= 0 ? QPointF(-u.y(), u.x()) : QPointF(u.y(), -u.x());
        const QPointF centre = chain.pos[m] + side * 0.32 * chain.width;
        double r = (0.42 - 0.3 * q) * chain.width * style.widthMultiplier * sizeFactor;
        if (!factor)
            r = std::max(r, 1.0);
        else if (r <= 0.05)
            continue;
        part.shSuckers[bucket].push_back({centre, r});
        part.hiSuckers[bucket].push_back({centre - QPointF(0.2 * r, 0.2 * r), 0.45 * r});
        part.shAlphaAccum[bucket] += chain.alpha;
        part.hiAlphaAccum[bucket] += 0.9 * chain.alpha;
        part.suckerCounts[bucket] += 1;
    }
}

} // namespace

int suckerBucket(double hueShift)
{
    const double j = std::floor((hueShift + 0.05) / 0.1 * 4);
    if (!(j > 0))
        return 0;
    return j >= 3 ? 3 : static_cast<int>(j);
}

TentacleRenderFrame makeRenderFrame(TentacleSim& sim, const TentacleFrameStyle& style, std::optional<double> factor, double growth)
{
    TentacleRenderFrame frame;
    frame.chainFrames.reserve(sim.chains.size());
    for (std::size_t ci = 0; ci < sim.chains.size(); ++ci) {
        const TChain& chain = sim.chains[ci];
        const std::size_t k = chain.pos.size();
        if (k < 2)
            continue;
        double gamma = growthShare(chain, style, growth);
        if (gamma <= 0)
            continue;
        if (factor)
            gamma *= unitOrZero(*factor);
        if (gamma <= 0.001)
            continue;
        const std::size_t n = std::max<std::size_t>(static_cast<std::size_t>(std::floor(gamma * static_cast<double>(k - 1))), 1);
        TentacleRenderChain part;
        part.sourceChain = ci;
        part.bodyBucket = frame.chains % 10;
        part.segments = static_cast<int>(n + 1);
        buildBody(sim, chain.pos, n, std::max(1.4 * chain.width, 1.2) * style.widthMultiplier, part);
        if (style.drawSuckers)
            addSuckers(chain, style, factor, growth, part);
        frame.add(part);
    }
    return frame;
}

void addReach(const TentacleRenderFrame& frame, TileCoverage& tiles)
{
    // The sheen's hairline and the antialiasing reach 2 beyond each piece.
    for (const TentacleRenderChain& part : frame.chainFrames)
        forEachPieceBox(part, true, [&tiles](const QRectF& box) { tiles.add(box.adjusted(-2, -2, 2, 2)); });
}

namespace {

// The masks of every frame drawn on this thread (the program draws its frames on the main one).
thread_local DiscStamps stamps;

} // namespace

void releaseDiscStamps()
{
    stamps.clear();
}

std::size_t keptDiscStamps()
{
    return stamps.kept();
}

void drawFrame(QPainter& painter, const TentacleRenderFrame& frame, SanSettings::ThemeColor color, QImage& layer,
               bool ontoClear)
{
    if (frame.chainFrames.empty())
        return;
    const ColorHSB hsb = SanSettings::themeColorHSB(color);
    const QPaintDevice* device = painter.device();
    const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
    const QSize pixels = device ? QSize(device->width(), device->height()) * dpr : QSize();

    const QColor bodyColor = EffectColor::fromHsb(hsb.hue, hsb.saturation, hsb.brightness, 1);
    // Straight onto an empty image through a plain scale, the small discs are stamped from
    // masks instead of filled one by one.
    auto* image = ontoClear && device->devType() == QInternal::Image
            && static_cast<const QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied
        ? static_cast<QImage*>(painter.device())
        : nullptr;
    const QTransform deviceTransform = painter.deviceTransform();
    const bool stamping = image && CoverageFill::plainTarget(painter) == image;
    // `target`: the image the bodies are filled into through `transform` (a plain scale) in
    // `colour` and `mode`, or none to draw them through the painter; `stampJoints`: the joints
    // are stamped onto it, else filled into it.
    const auto drawBodies = [&frame, &bodyColor](QPainter& p, QImage* target, const QTransform& transform, bool stampJoints,
                                                 QRgb colour, PixelBlend::Mode mode) {
        if (!target) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(bodyColor);
        }
        thread_local CoverageFill fill;
        const auto fillPolygon = [&](const QPointF* points, std::size_t count) {
            fill.begin(target->size());
            fill.addPolygon(points, count, transform);
            fill.fill(*target, colour, mode);
        };
        std::array<QPointF, Disc::kCorners> corners{};
        for (const TentacleRenderChain& part : frame.chainFrames) {
            if (target)
                fillPolygon(part.outline.data(), part.outline.size());
            else
                p.drawPolygon(part.outline.data(), static_cast<int>(part.outline.size()), Qt::WindingFill);
            if (target && stampJoints) {
                stamps.stamp(*target, part.joints.data(), part.joints.size(), transform, colour, mode);
                continue;
            }
            for (const Disc& d : part.joints) {
                if (!target)
                    d.draw(p);
                else // no masks at this scale: filled one by one, as the painter fills them
                    fillPolygon(corners.data(), d.polygon(corners));
            }
        }
    };
    const QRgb opaque = qPremultiply(bodyColor.rgba());
    // Bodies: opaque, so overlaps are one surface, then shown at 0.85.
    if (stamping) {
        // The device is empty under the frame: each body and joint moves the pixels it covers
        // toward the body colour at 0.85 by its coverage, as drawing them opaque and fading the
        // result would.
        drawBodies(painter, image, deviceTransform, true, PixelBlend::byteMul(opaque, kBodyOpacity), PixelBlend::Mode::toward);
    } else {
        // Only the tiles the bodies cover are faded, or cleared and composited: edge tentacles
        // leave most of a screen empty.
        const QTransform toPixels = painter.transform() * QTransform::fromScale(dpr, dpr);
        TileCoverage covered(pixels, kTile);
        for (const TentacleRenderChain& part : frame.chainFrames)
            forEachPieceBox(part, false, [&covered, &toPixels](const QRectF& box) {
                covered.add(QRectF(toPixels.mapRect(box).toAlignedRect().adjusted(-2, -2, 2, 2)));
            });
        if (covered.isEmpty()) {
            // Nothing of the bodies lies on the device.
        } else if (image) {
            // The device is empty under the frame: the bodies go straight onto it, and their
            // tiles are then faded to 0.85, as if composited from a layer of their own.
            painter.save();
            drawBodies(painter, nullptr, deviceTransform, false, opaque, PixelBlend::Mode::over);
            painter.restore();
            fadeBodies(*image, covered.runs());
        } else {
            if (layer.size() != pixels || layer.format() != QImage::Format_ARGB32_Premultiplied)
                layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(1);
            const std::vector<QRect> runs = covered.runs();
            for (const QRect& run : runs)
                for (int y = run.top(); y <= run.bottom(); ++y)
                    std::memset(layer.scanLine(y) + run.left() * 4, 0, static_cast<std::size_t>(run.width()) * 4);
            // The joints are stamped onto the bodies' layer too while the frame is drawn at a
            // whole scale; one growing or shrinking (a rift's eye) would need new masks at every
            // frame, so its joints are filled.
            const bool plainScale =
                toPixels.type() <= QTransform::TxScale && toPixels.m11() == toPixels.m22() && toPixels.m11() > 0;
            const bool wholeScale = plainScale && toPixels.m11() >= 1 && std::floor(toPixels.m11()) == toPixels.m11();
            {
                QPainter lp(&layer);
                lp.setTransform(toPixels);
                drawBodies(lp, plainScale ? &layer : nullptr, toPixels, wholeScale, opaque, PixelBlend::Mode::over);
            }
            painter.save();
            painter.resetTransform();
            painter.setOpacity(painter.opacity() * 0.85);
            for (const QRect& run : runs)
                painter.drawImage(QRectF(QPointF(run.topLeft()) / dpr, QSizeF(run.size()) / dpr), layer, run);
            painter.restore();
        }
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < 4; ++i) {
        const int m = frame.suckerCounts[i];
        if (m <= 0)
            continue;
        const double hue = hsb.hue + (static_cast<double>(i) + 0.5) / 4 * 0.1 - 0.05;
        const auto drawAll = [&](const QColor& colour, std::array<std::vector<Disc>, 4> TentacleRenderChain::*discs) {
            const QRgb premultiplied = qPremultiply(colour.rgba());
            painter.setBrush(colour);
            for (const TentacleRenderChain& part : frame.chainFrames) {
                const std::vector<Disc>& list = (part.*discs)[i];
                if (stamping) {
                    stamps.stamp(*image, list.data(), list.size(), deviceTransform, premultiplied);
                    continue;
                }
                for (const Disc& d : list)
                    d.draw(painter);
            }
        };
        drawAll(EffectColor::fromHsb(hue, std::min(hsb.saturation + 0.1, 1.0), std::max(hsb.brightness - 0.4, 0.0),
                                     frame.shAlphaAccum[i] / m),
                &TentacleRenderChain::shSuckers);
        drawAll(EffectColor::fromHsb(hue, std::max(hsb.saturation - 0.35, 0.0), std::min(hsb.brightness + 0.2, 1.0),
                                     frame.hiAlphaAccum[i] / m),
                &TentacleRenderChain::hiSuckers);
    }
    painter.restore();
}

} // namespace TentacleFrameBuilder
} // namespace velmora
