#pragma once

#include <QColor>

namespace velmora {

// The orb's seven colours for a SAN value, interpolated between five keyframes from teal at
// 100 through violet, magenta and rose to red at 0. Values above 100 count as 100, below 0
// (and NaN) as 0.
struct SanColorScheme
{
    QColor liquidTop;
    QColor liquidMid;
    QColor liquidBottom;
    QColor backTop;
    QColor backBottom;
    QColor textColor;
    QColor textShadow;

    static SanColorScheme forSan(double san);

    // The liquid colours as the layers fill with them: liquidTop and liquidMid at 0.95,
    // liquidBottom 1, backTop 0.7, backBottom 0.95; the text colours stay opaque.
    SanColorScheme withLayerOpacities() const;

    bool operator==(const SanColorScheme&) const = default;
};

} // namespace velmora
