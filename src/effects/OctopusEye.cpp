#include "effects/OctopusEye.h"

#include "effects/EffectColor.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

struct Rgb
{
    double r, g, b;
};

Rgb rgbOf(const ColorHSB& hsb, double saturationScale, double brightness)
{
    const QColor c = EffectColor::fromHsb(hsb.hue, hsb.saturation * saturationScale, brightness, 1);
    return Rgb{c.redF(), c.greenF(), c.blueF()};
}

Rgb mix(const Rgb& a, const Rgb& b, double w)
{
    return Rgb{a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w};
}

double smooth(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

QRectF octopusEyeBounds(QSize size)
{
    const double radius = kOctopusEyeRadiusShare * std::min(size.width(), size.height());
    // A pixel of antialiasing on every side.
    return QRectF(size.width() / 2.0 - radius - 1, size.height() / 2.0 - radius - 1, 2 * radius + 2, 2 * radius + 2);
}

QImage octopusEye(QSize size, double dpr, double time, double blink, const ColorHSB& tint, const ColorHSB& glitch)
{
    if (size.isEmpty() || !(dpr > 0) || !(dpr <= 16))
        return {};
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);

    // Everything below is in device pixels.
    const double cx = pixels.width() / 2.0;
    const double cy = pixels.height() / 2.0;
    const double radius = kOctopusEyeRadiusShare * std::min(pixels.width(), pixels.height());
    if (!(radius > 0.5))
        return image;
    blink = std::clamp(std::isfinite(blink) ? blink : 0.0, 0.0, 1.0);
    time = std::isfinite(time) ? time : 0.0;

    const Rgb skin = rgbOf(tint, 0.7, std::min(tint.brightness * 0.3, 1.0));
    const Rgb lidLine = rgbOf(tint, 0.9, std::min(tint.brightness * 0.12, 1.0));
    const Rgb sclera = rgbOf(tint, 0.5, 0.1);
    const Rgb irisDeep = rgbOf(tint, 1.0, std::min(tint.brightness * 0.45, 1.0));
    const Rgb irisBright = rgbOf(tint, 0.85, std::min(tint.brightness * 1.15, 1.0));
    const Rgb irisShade = rgbOf(tint, 1.0, std::min(tint.brightness * 0.12, 1.0));
    const Rgb rim = rgbOf(glitch, 1.0, glitch.brightness);
    const double irisRadius = 0.78 * radius;
    // A tall slit, pointed at both ends, that widens and narrows slowly; its edge fades over a
    // share of the eye, never sharper than a device pixel, and the iris darkens toward it.
    const double pupilHalfWidth = 0.16 * radius * (1 + 0.2 * std::sin(time * 2.3));
    const double pupilHalfHeight = 0.6 * radius;
    const double pupilSoftness = std::max(0.05 * radius, 0.75);
    const double pupilShadow = 0.2 * radius;
    const double rimWeight = 0.25 + 0.6 * blink;

    // The eye's own square, clipped to the image.
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - radius - 1)));
    const int x1 = std::min(pixels.width() - 1, static_cast<int>(std::ceil(cx + radius + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - radius - 1)));
    const int y1 = std::min(pixels.height() - 1, static_cast<int>(std::ceil(cy + radius + 1)));
    for (int py = y0; py <= y1; ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = x0; px <= x1; ++px) {
            const double x = px + 0.5 - cx;
            const double y = py + 0.5 - cy;
            const double dist = std::hypot(x, y);
            const double coverage = std::clamp(radius - dist + 0.5, 0.0, 1.0);
            if (coverage <= 0)
                continue;
            const double d = dist / radius;
            const double across = std::clamp(x / radius, -1.0, 1.0);
            const double open = radius * std::sqrt(1 - across * across) * (1 - blink);
            // How much of the pixel the lids cover: their edge is antialiased too.
            const double lid = std::clamp(std::abs(y) - open + 0.5, 0.0, 1.0);
            Rgb colour{0, 0, 0};
            if (lid < 1) {
                if (dist < irisRadius) {
                    const double angle = std::atan2(y, x);
                    const double striation = 0.5 + 0.5 * std::sin(angle * 14 + time * 1.7 + d * 9);
                    const double glow = (1 - dist / irisRadius) * 0.6 + striation * 0.4;
                    colour = mix(irisDeep, irisBright, glow);
                    // Distance from the slit's edge (negative inside), across the lens's slope.
                    const double v = y / pupilHalfHeight;
                    const double slope = 2 * pupilHalfWidth * std::abs(v) / pupilHalfHeight;
                    const double edge = (std::abs(x) - pupilHalfWidth * (1 - v * v)) / std::sqrt(1 + slope * slope);
                    colour = mix(colour, irisShade, 0.6 * (1 - smooth(0, pupilShadow, edge)));
                    colour = mix(colour, Rgb{0, 0, 0}, 1 - smooth(-pupilSoftness, pupilSoftness, edge));
                } else {
                    colour = mix(sclera, irisDeep, smooth(irisRadius + 2 * dpr, irisRadius, dist) * 0.6);
                }
                // A wet highlight up and to the left.
                const double hx = x + 0.3 * radius;
                const double hy = y + 0.32 * radius;
                const double highlight = 1 - smooth(0.06 * radius, 0.13 * radius, std::hypot(hx, hy));
                colour = mix(colour, Rgb{1, 1, 1}, 0.8 * highlight);
            }
            if (lid > 0) {
                // The lids, darker along the line where they meet the eye.
                const Rgb lids = mix(lidLine, skin, smooth(0, 2.5 * dpr, std::abs(y) - open));
                colour = mix(colour, lids, lid);
            }
            colour = mix(colour, rim, rimWeight * smooth(0.84, 1.0, d));
            const auto channel = [coverage](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * coverage * 255)); };
            line[px] = qRgba(channel(colour.r), channel(colour.g), channel(colour.b),
                             static_cast<int>(std::lround(coverage * 255)));
        }
    }
    return image;
}

} // namespace velmora
