#include "effects/RiftDrawing.h"

#include "effects/EffectColor.h"
#include "effects/RiftRandom.h"
#include "effects/TendrilRiftCacheStore.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmora::RiftDrawing {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDotDiameter = 1.6;

QColor scaled(const ColorRGB& c, double k, double opacity)
{
    return EffectColor::fromRgb(c.red * k, c.green * k, c.blue * k, opacity);
}

QColor primary(SanSettings::ThemeColor color, double opacity)
{
    const ColorRGBA p = SanSettings::primaryRGB(color);
    return EffectColor::fromRgb(p.red, p.green, p.blue, opacity);
}

void fillDot(QPainter& painter, const QPointF& centre, const QColor& color)
{
    painter.setBrush(color);
    painter.drawEllipse(centre, kDotDiameter / 2, kDotDiameter / 2);
}

// The first `share` of a polyline's length.
QPainterPath polylinePrefix(const std::array<QPointF, 9>& points, double share)
{
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += QLineF(points[i - 1], points[i]).length();
    double left = total * share;
    QPainterPath path(points[0]);
    for (std::size_t i = 1; i < points.size() && left > 0; ++i) {
        const QLineF segment(points[i - 1], points[i]);
        const double length = segment.length();
        if (length >= left) {
            path.lineTo(segment.pointAt(length > 0 ? left / length : 0));
            break;
        }
        path.lineTo(points[i]);
        left -= length;
    }
    return path;
}

// The g × g square around the grid point nearest to `p`, halves rounded away from zero.
QRectF snapped(const QPointF& p, double g)
{
    const double x = g * std::round(p.x() / g);
    const double y = g * std::round(p.y() / g);
    return QRectF(x - g / 2, y - g / 2, g, g);
}

double signOf(double v) { return v < 0 ? -1 : 1; }

int pixelCount(double width, double height, double share)
{
    return std::max(60, static_cast<int>(width * height / 16 * share));
}

// The core's radial gradient: opaque black at the centre, 0.9 black at 0.65 of the radius, the
// theme colour at 0.7 opacity at 0.95, nothing at the rim.
std::array<QGradientStop, 4> coreStops(SanSettings::ThemeColor color)
{
    return {{{0, QColor(0, 0, 0)}, {0.65, QColor::fromRgbF(0, 0, 0, 0.9f)}, {0.95, primary(color, 0.7)}, {1, QColor(0, 0, 0, 0)}}};
}

void fillCore(QPainter& painter, const QPointF& c, double r, SanSettings::ThemeColor color)
{
    QRadialGradient core(c, r);
    for (const QGradientStop& stop : coreStops(color))
        core.setColorAt(stop.first, stop.second);
    painter.setPen(Qt::NoPen);
    painter.setBrush(core);
    painter.drawEllipse(c, r, r);
}

// The core drawn into an image of its own, pixel by pixel at the pixels' centres, with the
// centre at `offset`. The raster engine would split a gradient fill this large across its worker
// threads and wake them all, at every frame of the rift's growth.
void fillCoreImage(QImage& image, const QPointF& offset, double r, SanSettings::ThemeColor color)
{
    struct Stop
    {
        double at = 0;
        std::array<double, 4> premultiplied{}; // red, green, blue, alpha: 0..255
    };
    std::array<Stop, 4> stops;
    const std::array<QGradientStop, 4> gradient = coreStops(color);
    for (std::size_t n = 0; n < stops.size(); ++n) {
        const QRgb p = qPremultiply(gradient[n].second.rgba());
        stops[n] = Stop{gradient[n].first, {double(qRed(p)), double(qGreen(p)), double(qBlue(p)), double(qAlpha(p))}};
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double dy = y + 0.5 - offset.y();
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x + 0.5 - offset.x();
            const double d = std::sqrt(dx * dx + dy * dy);
            const double t = d / r;
            if (t >= 1) {
                line[x] = 0;
                continue;
            }
            std::size_t i = 1;
            while (i + 1 < stops.size() && stops[i].at <= t)
                ++i;
            const Stop& from = stops[i - 1];
            const Stop& to = stops[i];
            const double k = (t - from.at) / (to.at - from.at);
            const double rim = std::min(1.0, r + 0.5 - d); // the disc's edge covers part of the pixel
            std::array<int, 4> v{};
            for (std::size_t n = 0; n < 4; ++n)
                v[n] = static_cast<int>(std::lround(rim * (from.premultiplied[n] + k * (to.premultiplied[n] - from.premultiplied[n]))));
            line[x] = qRgba(v[0], v[1], v[2], v[3]);
        }
    }
}

// The dark core of a tendril rift, drawn once into an image, placed on the same sub-pixel offset,
// and reused while the rift keeps its size and place (all of its life but the growth at each end).
void drawCore(QPainter& painter, const QPointF& c, double r, SanSettings::ThemeColor color)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx())
        || device.dy() != std::floor(device.dy())) {
        fillCore(painter, c, r, color);
        return;
    }
    struct Core
    {
        QPointF offset; // the centre inside the image
        double radius = 0;
        SanSettings::ThemeColor color{};
        QImage image;
    };
    static std::array<Core, 4> cores; // main thread; a few rifts live at once at most
    static std::size_t next = 0;
    const QPoint origin(static_cast<int>(std::floor(c.x() - r)) - 1, static_cast<int>(std::floor(c.y() - r)) - 1);
    const QPointF offset = c - QPointF(origin);
    auto found = std::find_if(cores.begin(), cores.end(), [&](const Core& k) {
        return !k.image.isNull() && k.offset == offset && k.radius == r && k.color == color;
    });
    if (found == cores.end()) {
        found = cores.begin() + static_cast<std::ptrdiff_t>(next);
        next = (next + 1) % cores.size();
        const QSize size(static_cast<int>(std::ceil(offset.x() + r)) + 2, static_cast<int>(std::ceil(offset.y() + r)) + 2);
        if (found->image.size() != size)
            found->image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        fillCoreImage(found->image, offset, r, color);
        found->offset = offset;
        found->radius = r;
        found->color = color;
    }
    painter.drawImage(origin, found->image);
}

constexpr std::array<ColorRGB, 3> kFixedPixelColors{{{0.1, 0.12, 0.22}, {0.92, 0.92, 0.94}, {0.45, 0.18, 0.55}}};

} // namespace

std::optional<double> drawnRadius(const Rift& rift, double t)
{
    if (t < 0 || t > rift.life)
        return std::nullopt;
    const bool pixel = rift.theme == SanSettings::ThemeKind::pixel;
    const double growIn = pixel ? 0.12 : 0.4;
    const double shrinkOut = pixel ? 0.18 : 0.6;
    double f = 1;
    if (t < growIn)
        f = t / growIn;
    else if (t > rift.life - shrinkOut)
        f = std::max(0.0, (rift.life - t) / shrinkOut);
    const double r = rift.radius * f;
    if (r < 1)
        return std::nullopt;
    return r;
}

void drawTendrilRift(QPainter& painter, const Rift& rift, double r, double t)
{
    const QPointF c = rift.center;
    const ColorRGB s = SanSettings::shadowRGB(rift.color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    drawCore(painter, c, r, rift.color);

    const CachedTendrilRift& geometry = TendrilRiftCacheStore::shared().rift(rift.seed);
    const double rho = 0.5 * t;
    const QColor hiDot = primary(rift.color, 0.85);
    const QColor loDot = scaled(s, 1.3, 0.92);
    for (const CachedTendrilRift::Dot& dot : geometry.dots) {
        const double a = dot.baseAng + rho;
        fillDot(painter, c + dot.rradFrac * r * QPointF(std::cos(a), std::sin(a)), dot.isHi ? hiDot : loDot);
    }

    QPen thin(scaled(s, 1.2, 0.9));
    QPen thick(scaled(s, 1, 0.96));
    for (QPen* pen : {&thin, &thick}) {
        pen->setCapStyle(Qt::RoundCap);
        pen->setJoinStyle(Qt::RoundJoin);
        pen->setMiterLimit(10);
    }
    const QColor rootColor = scaled(s, 1.4, 0.95);
    for (const CachedTendrilRift::Tendril& tendril : geometry.tendrils) {
        const double a0 = tendril.baseAngle0 + rho;
        std::array<QPointF, 9> q;
        q[0] = c + 0.95 * r * QPointF(std::cos(a0), std::sin(a0));
        const double amp = std::sin(tendril.swayFreq * kTwoPi * t + tendril.swayPhase) * tendril.swayAmp;
        const double g = tendril.lengthFrac * r / 8;
        double h = a0;
        for (int k = 1; k <= 8; ++k) {
            h += tendril.segDeltas[static_cast<std::size_t>(k - 1)];
            q[static_cast<std::size_t>(k)] = q[static_cast<std::size_t>(k - 1)] + g * QPointF(std::cos(h), std::sin(h))
                + (k / 8.0) * amp * QPointF(-std::sin(h), std::cos(h));
        }
        QPainterPath whole(q[0]);
        for (std::size_t k = 1; k < q.size(); ++k)
            whole.lineTo(q[k]);
        painter.setBrush(Qt::NoBrush);
        thin.setWidthF(0.4 * tendril.baseW);
        painter.strokePath(whole, thin);
        thick.setWidthF(tendril.baseW);
        painter.strokePath(polylinePrefix(q, 0.45), thick);
        painter.setPen(Qt::NoPen);
        for (const CachedTendrilRift::RootDot& root : tendril.rootDots) {
            const double a = a0 + root.jaDelta;
            fillDot(painter, c + root.jrFrac * r * QPointF(std::cos(a), std::sin(a)), rootColor);
        }
    }
    painter.restore();
}

int pixelHoleCount(double r) { return pixelCount(2 * 1.5 * r, 2 * 0.34 * r, 0.85); }
int pixelGlowCount(double r) { return pixelCount(2 * 2.8 * r, 2 * 0.85 * r, 0.2); }

bool blinkShows(double t, double f, double phase, double onShare)
{
    return std::fmod(t + phase, 1 / f) <= onShare / f;
}

std::vector<RiftPixel> pixelRiftPixels(const Rift& rift, double r, double t)
{
    SplitMix64Generator g = riftGenerator(rift.seed);
    const QPointF c = rift.center;
    const std::array<ColorRGB, 5> palette = SanSettings::themePalette(rift.color);
    std::vector<RiftPixel> pixels;

    const double a1 = 1.5 * r;
    const double b1 = 0.34 * r;
    const int holeCount = pixelHoleCount(r);
    const double a2 = 2.8 * r;
    const double b2 = 0.85 * r;
    const int glowCount = pixelGlowCount(r);
    pixels.reserve(static_cast<std::size_t>(holeCount + glowCount + 22));
    for (int i = 0; i < holeCount; ++i) {
        const double u = g.uniformClosed(-1, 1);
        const double v = g.uniformClosed(-1, 1);
        const QPointF p(c.x() + u * std::pow(std::abs(u), 0.7) * a1,
                        c.y() + signOf(v) * std::pow(std::abs(v), 2.6) * b1);
        pixels.push_back(RiftPixel{RiftPixel::Part::hole, snapped(p, 4), QColor(0, 0, 0), true});
    }

    for (int i = 0; i < glowCount; ++i) {
        const double u = g.uniformClosed(-1, 1);
        const double v = g.uniformClosed(-1, 1);
        const double w = g.uniformClosed(0, 1);
        const ColorRGB colour = w < 0.65 ? palette[g.bounded(5)] : kFixedPixelColors[g.bounded(3)];
        const double f = g.uniformClosed(0.25, 0.65);
        const double phase = g.uniform(0, 10);
        const double on = g.uniformClosed(0.55, 0.8);
        // A hidden pixel has made its draws all the same, so the next ones keep their places.
        const QPointF p(c.x() + u * std::pow(std::abs(u), 0.55) * a2,
                        c.y() + signOf(v) * std::pow(std::abs(v), 1.7) * b2);
        pixels.push_back(RiftPixel{RiftPixel::Part::glow, snapped(p, 4), scaled(colour, 1, 0.92), blinkShows(t, f, phase, on)});
    }

    const int sparks = 10 + static_cast<int>(g.bounded(13));
    for (int i = 0; i < sparks; ++i) {
        const double a = g.uniform(0, kTwoPi);
        const double d = g.uniformClosed(2.5, 3.6) * r;
        const quint64 index = g.bounded(8);
        const ColorRGB colour = index < 5 ? palette[index] : kFixedPixelColors[index - 5];
        const double f = g.uniformClosed(0.3, 0.7);
        const double phase = g.uniform(0, 10);
        const double on = g.uniformClosed(0.45, 0.75);
        pixels.push_back(RiftPixel{RiftPixel::Part::spark,
                                   snapped(c + QPointF(d * std::cos(a), 0.35 * d * std::sin(a)), 2),
                                   scaled(colour, 1, 0.85), blinkShows(t, f, phase, on)});
    }
    return pixels;
}

void drawPixelRift(QPainter& painter, const Rift& rift, double r, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const RiftPixel& pixel : pixelRiftPixels(rift, r, t)) {
        if (pixel.shown)
            painter.fillRect(pixel.rect, pixel.color);
    }
    painter.restore();
}

void drawRift(QPainter& painter, const Rift& rift, double t)
{
    if (rift.theme != SanSettings::ThemeKind::tendril && rift.theme != SanSettings::ThemeKind::pixel)
        return;
    const std::optional<double> r = drawnRadius(rift, t);
    if (!r)
        return;
    if (rift.theme == SanSettings::ThemeKind::tendril)
        drawTendrilRift(painter, rift, *r, t);
    else
        drawPixelRift(painter, rift, *r, t);
}

} // namespace velmora::RiftDrawing
