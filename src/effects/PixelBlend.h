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

// How a colour at a coverage meets the pixel under it.
enum class Mode
{
    over, // the colour laid over the pixel, as a fill blends it
    toward, // the pixel moved toward the colour by the coverage: an opaque paint that is then
            // faded as a whole shows so, and what lies under it is never seen through it
};

// `colour` (premultiplied) met with `dst` at coverage `a` (1 to 255) in `mode`.
inline quint32 blend(quint32 dst, quint32 colour, quint32 a, Mode mode)
{
    if (mode == Mode::over)
        return over(dst, colour, a);
    return a == 255 ? colour : byteMul(colour, a) + byteMul(dst, 255 - a);
}

} // namespace velmora::PixelBlend
