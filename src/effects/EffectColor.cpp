#include "effects/EffectColor.h"

#include <algorithm>
#include <cmath>

namespace velmora::EffectColor {

namespace {

float unit(double v) { return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f; }

float wrappedHue(double hue)
{
    if (!std::isfinite(hue))
        return 0.0f;
    double h = std::fmod(hue, 1.0);
    if (h < 0)
        h += 1.0;
    // fmod of a tiny negative can round up to exactly 1.
    return h >= 1.0 ? 0.0f : static_cast<float>(h);
}

} // namespace

QColor fromHsb(double hue, double saturation, double brightness, double opacity)
{
    return QColor::fromHsvF(wrappedHue(hue), unit(saturation), unit(brightness), unit(opacity));
}

QColor fromRgb(double red, double green, double blue, double opacity)
{
    return QColor::fromRgbF(unit(red), unit(green), unit(blue), unit(opacity));
}

} // namespace velmora::EffectColor
