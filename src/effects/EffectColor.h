#pragma once

#include <QColor>

namespace velmora::EffectColor {

// A colour from hue, saturation and brightness: a hue outside 0..1 wraps round the circle,
// the other components and the opacity are clamped into 0..1 (non-finite ones count as 0).
QColor fromHsb(double hue, double saturation, double brightness, double opacity);
// An sRGB colour from 0..1 components, clamped the same way.
QColor fromRgb(double red, double green, double blue, double opacity);

} // namespace velmora::EffectColor
