#pragma once

#include <QRgb>

#include <array>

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

// How much of the pixel under it `source`, a colour already taken to coverage `a` (1 to 255,
// from `CoverageColours`), keeps in `mode`: 0 where it hides it.
inline quint32 keptUnder(quint32 source, quint32 a, Mode mode)
{
    return 255 - (mode == Mode::over ? qAlpha(source) : a);
}

// `source`, a colour already taken to coverage `a`, met with `dst` in `mode`.
inline quint32 blendCovered(quint32 dst, quint32 source, quint32 a, Mode mode)
{
    const quint32 keep = keptUnder(source, a, mode);
    return keep == 0 ? source : source + byteMul(dst, keep);
}

// A colour at each coverage (0 to 255), made again only when the colour changes: the fills and
// stamps of a frame blend thousands of pixels of a few colours.
class CoverageColours
{
public:
    const quint32* of(QRgb colour)
    {
        if (!m_ready || colour != m_colour) {
            m_colour = colour;
            m_ready = true;
            for (quint32 i = 0; i < 256; ++i)
                m_table[i] = byteMul(colour, i);
        }
        return m_table.data();
    }

private:
    std::array<quint32, 256> m_table{};
    QRgb m_colour = 0;
    bool m_ready = false;
};

} // namespace velmora::PixelBlend
