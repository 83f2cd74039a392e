#include "effects/TendrilRenderer.h"

#include "effects/EffectColor.h"
#include "ui_kit/raster/Disc.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

namespace velmora::TendrilRenderer {

namespace {

// Strokes step 3 pt or less between their points; two pieces per curve keep them smooth.
constexpr int kCurveSteps = 2;

double frac(double v) { return v - std::floor(v); }

// The stroke's path as a polyline: quadratic pieces through the segment midpoints are flattened
// so that the path can be trimmed by length.
void flatten(const std::vector<QPointF>& p, TendrilStyle style, std::vector<QPointF>& out)
{
    out.clear();
    const std::size_t n = p.size();
    out.push_back(p[0]);
    if (style == TendrilStyle::straight || n == 2) {
        out.insert(out.end(), p.begin() + 1, p.end());
        return;
    }
    for (std::size_t k = 2; k < n; ++k) {
        const QPointF from = out.back();
        const QPointF control = p[k - 1];
        const QPointF to = (p[k - 1] + p[k]) / 2;
        for (int s = 1; s <= kCurveSteps; ++s) {
            const double t = static_cast<double>(s) / kCurveSteps;
            const double u = 1 - t;
            out.push_back(u * u * from + 2 * u * t * control + t * t * to);
        }
    }
    out.push_back(p[n - 1]);
}

// Calls `put` with the points of the polyline from its start up to `target` of its length;
// nothing when that is no length at all.
template<typename Put>
void forTrimmed(const std::vector<QPointF>& poly, const std::vector<double>& along, double target, Put put)
{
    if (poly.size() < 2 || !(target > 0))
        return;
    put(poly[0], true);
    for (std::size_t i = 1; i < poly.size(); ++i) {
        if (along[i] <= target) {
            put(poly[i], false);
            continue;
        }
        const double piece = along[i] - along[i - 1];
        const double t = piece > 0 ? (target - along[i - 1]) / piece : 0;
        put(poly[i - 1] + (poly[i] - poly[i - 1]) * t, false);
        break;
    }
}

void addPolyline(QPainterPath& path, std::span<const QPointF> line)
{
    if (line.size() < 2)
        return;
    path.moveTo(line[0]);
    for (std::size_t i = 1; i < line.size(); ++i)
        path.lineTo(line[i]);
}

// The polyline moved sideways by `distance` along its normal at every vertex.
void addOffsetPolyline(QPainterPath& path, std::span<const QPointF> line, double distance)
{
    const std::size_t n = line.size();
    if (n < 2)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF t = line[std::min(i + 1, n - 1)] - line[i > 0 ? i - 1 : 0];
        const double len = std::hypot(t.x(), t.y());
        const QPointF normal = len > 0 ? QPointF(-t.y() / len, t.x() / len) : QPointF();
        const QPointF p = line[i] + distance * normal;
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
}

// The visible share of a branch at a growth progress, 0 when it does not show.
double grownShare(const Branch& branch, double progress)
{
    double window = branch.t1 - branch.t0;
    if (window <= 0.001)
        window = 0.001;
    const double b = (progress - branch.t0) / window;
    if (!(b > 0) || branch.points.size() < 2)
        return 0;
    return std::min(b, 1.0);
}

} // namespace

int widthBucket(double width, double minW, double maxW)
{
    const double range = std::max(maxW - minW, 0.01);
    const double b = std::floor((width - minW) / range * 5);
    if (!(b > 0))
        return 0;
    return b >= 4 ? 4 : static_cast<int>(b);
}

void buildFrame(TendrilFrame& frame, const std::vector<Branch>& branches, TendrilStyle style, double progress,
                double time)
{
    // Paths and lists keep their memory from frame to frame.
    for (TendrilFrame::Bucket& bucket : frame.buckets) {
        bucket.full.clear();
        bucket.rootPoints.clear();
        bucket.rootStarts.clear();
        bucket.widthSum = 0;
        bucket.opacitySum = 0;
        bucket.count = 0;
    }
    frame.lightDots.clear();
    frame.darkDots.clear();
    frame.reach.clear();
    frame.visible = 0;
    thread_local std::vector<QPointF> swayed;
    thread_local std::vector<QPointF> poly;
    thread_local std::vector<double> along;

    // The width buckets span the widths of the visible strokes.
    double minW = std::numeric_limits<double>::infinity();
    double maxW = 0;
    for (const Branch& branch : branches) {
        if (grownShare(branch, progress) > 0) {
            minW = std::min(minW, branch.width);
            maxW = std::max(maxW, branch.width);
        }
    }

    for (const Branch& branch : branches) {
        const double g = grownShare(branch, progress);
        if (!(g > 0))
            continue;
        const std::size_t n = branch.points.size();

        const double a = branch.swayAmp * std::sin(branch.swayFreq * time * 2 * std::numbers::pi + branch.swayPhase);
        const QPointF dir(branch.swayDirX, branch.swayDirY);
        swayed.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            swayed[k] = branch.points[k] + (static_cast<double>(k) / static_cast<double>(n - 1)) * a * dir;

        flatten(swayed, style, poly);
        along.assign(poly.size(), 0.0);
        for (std::size_t i = 1; i < poly.size(); ++i) {
            const QPointF d = poly[i] - poly[i - 1];
            along[i] = along[i - 1] + std::sqrt(d.x() * d.x() + d.y() * d.y());
        }
        TendrilFrame::Bucket& bucket = frame.buckets[static_cast<std::size_t>(widthBucket(branch.width, minW, maxW))];
        // A trimmed stroke of a single point draws nothing.
        QPointF first;
        int points = 0;
        forTrimmed(poly, along, g * along.back(), [&bucket, &first, &points](QPointF p, bool start) {
            if (start) {
                first = p;
            } else {
                if (points == 1)
                    bucket.full.moveTo(first);
                bucket.full.lineTo(p);
            }
            ++points;
        });
        if (g > 0.05) {
            const std::size_t rootStart = bucket.rootPoints.size();
            forTrimmed(poly, along, 0.45 * g * along.back(),
                       [&bucket](QPointF p, bool) { bucket.rootPoints.push_back(p); });
            if (bucket.rootPoints.size() - rootStart >= 2)
                bucket.rootStarts.push_back(rootStart);
            else
                bucket.rootPoints.resize(rootStart);
        }
        bucket.widthSum += branch.width;
        bucket.opacitySum += 0.8;
        ++bucket.count;

        const double phi = std::abs(branch.swayPhase);
        const int dots = static_cast<int>(std::floor(std::fmod(17 * phi, 4))) + 2;
        for (int k = 0; k < dots && std::isfinite(phi); ++k) {
            const double f = std::min(0.4 * std::pow(frac(2.71 * k + 7.13 * phi), 5), 0.35);
            if (f > g)
                continue;
            const std::size_t i = std::min(n - 1, static_cast<std::size_t>(std::floor(f * static_cast<double>(n - 1))));
            double o = frac(1.91 * k + 3.71 * phi) * 1.5;
            if (k % 2 == 1)
                o = -o;
            const QPointF centre = swayed[i] + o * dir;
            (k % 2 == 0 ? frame.lightDots : frame.darkDots).push_back(centre);
        }

        // Each quadratic piece stays within the bounds of the three points it is built from,
        // so runs of five points, each run starting two before the last one ended, bound the
        // whole curve; the thick root (as wide as the widest strokes, 1.5 pt at most), the spores
        // (1.5 pt off the stroke, 0.8 pt across) and the antialiasing stay within 4.5 pt of
        // them. A curved stroke then reaches the tiles along it, not its whole bounding box.
        constexpr double margin = 4.5;
        constexpr std::size_t run = 5;
        for (std::size_t from = 0;; from += run - 2) {
            const std::size_t to = std::min(from + run, n);
            double left = swayed[from].x();
            double right = left;
            double top = swayed[from].y();
            double bottom = top;
            for (std::size_t i = from + 1; i < to; ++i) {
                left = std::min(left, swayed[i].x());
                right = std::max(right, swayed[i].x());
                top = std::min(top, swayed[i].y());
                bottom = std::max(bottom, swayed[i].y());
            }
            frame.reach.push_back(QRectF(left - margin, top - margin, right - left + 2 * margin, bottom - top + 2 * margin));
            if (to == n)
                break;
        }
        ++frame.visible;
    }
}

TendrilFrame buildFrame(const std::vector<Branch>& branches, TendrilStyle style, double progress, double time)
{
    TendrilFrame frame;
    buildFrame(frame, branches, style, progress, time);
    return frame;
}

void paint(QPainter& painter, const TendrilFrame& frame, SanSettings::ThemeColor color)
{
    const ColorHSB hsb = SanSettings::themeColorHSB(color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const TendrilFrame::Bucket& bucket : frame.buckets) {
        if (bucket.count == 0)
            continue;
        const double average = bucket.widthSum / bucket.count;
        QPen pen(EffectColor::fromHsb(hsb.hue, hsb.saturation, hsb.brightness, bucket.opacitySum / bucket.count));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setMiterLimit(10);
        pen.setWidthF(std::max(0.4, 0.3 * average));
        painter.strokePath(bucket.full, pen);
        if (bucket.rootStarts.empty())
            continue;
        thread_local QPainterPath roots;
        roots.clear();
        if (average <= 1) {
            bucket.forEachRoot([](std::span<const QPointF> line) { addPolyline(roots, line); });
            pen.setWidthF(average);
        } else {
            bucket.forEachRoot([average](std::span<const QPointF> line) {
                addOffsetPolyline(roots, line, (average - 1) / 2);
                addOffsetPolyline(roots, line, -(average - 1) / 2);
            });
            pen.setWidthF(1);
        }
        painter.strokePath(roots, pen);
    }
    // Opaque dots look the same drawn one by one as filled as one shape, and small fills are
    // far cheaper for the raster engine than one shape spread over the screen.
    painter.setPen(Qt::NoPen);
    painter.setBrush(EffectColor::fromHsb(hsb.hue, std::max(hsb.saturation - 0.3, 0.0), std::min(hsb.brightness + 0.2, 1.0), 1));
    for (const QPointF& centre : frame.lightDots)
        Disc{centre, 0.8}.draw(painter);
    painter.setBrush(EffectColor::fromHsb(hsb.hue, std::min(hsb.saturation + 0.1, 1.0), std::max(hsb.brightness - 0.35, 0.0), 1));
    for (const QPointF& centre : frame.darkDots)
        Disc{centre, 0.8}.draw(painter);
    painter.restore();
}

void drawBranches(QPainter& painter, const std::vector<Branch>& branches, TendrilStyle style,
                  SanSettings::ThemeColor color, double progress, double time)
{
    paint(painter, buildFrame(branches, style, progress, time), color);
}

} // namespace velmora::TendrilRenderer

namespace velmora {

QPainterPath TendrilFrame::Bucket::rootPath() const
{
    QPainterPath path;
    forEachRoot([&path](std::span<const QPointF> line) { TendrilRenderer::addPolyline(path, line); });
    return path;
}

} // namespace velmora
