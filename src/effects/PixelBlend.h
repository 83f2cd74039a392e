#pragma once

#include <QRgb>

namespace velmora::PixelBlend {

// A premultiplied pixel times `a` / 255, rounded as the raster engine rounds.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// `colour` (premultiplied) over `dst` at coverage `a` (1 to 255), as the raster engine blends a
// solid fill.
inline quint32 over(quint32 dst, quint32 colour, quint32 a)
{
    if (a == 255 && qAlpha(colour) == 255)
        return colour;
    const quint32 s = a == 255 ? colour : byteMul(colour, a);
    return s + byteMul(dst, 255 - qAlpha(s));
}

} // namespace velmora::PixelBlend
