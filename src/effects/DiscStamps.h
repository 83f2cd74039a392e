#pragma once

#include "effects/Disc.h"
#include "effects/PixelBlend.h"

#include <QImage>
#include <QRgb>

#include <vector>

namespace velmora {

// Small discs stamped straight into a premultiplied image. Each disc's coverage is drawn once
// by the raster engine, as `Disc::draw` draws it, for its radius and its place within a pixel
// (both in small steps too fine to see), and kept; stamping blends the colour through it as a
// fill does. Many small discs a frame cost far less so than one polygon fill each.
class DiscStamps final
{
public:
    // `disc` in the image's pixels; `colour` premultiplied, with its opacity.
    void stamp(QImage& image, const Disc& disc, QRgb colour, PixelBlend::Mode mode = PixelBlend::Mode::over);

    // Lets go of every mask kept.
    void clear();
    std::size_t kept() const { return m_kept; }

    // Positions within a pixel, and radii, are kept in steps of 1 / kSteps of a pixel.
    static constexpr int kSteps = 8;

private:
    // A mask in one block, so that finding and reading it touches as little memory as can be:
    // its side, its reach from the centre pixel, each row's first covered pixel and the one after
    // its last (the corners are left out), then the coverage row by row.
    const uchar* mask(int radiusSteps, int fx, int fy);

    // Indexed by radius and place within a pixel: a frame looks up hundreds of masks, and a
    // plain index finds each without walking a hash table's chains.
    std::vector<std::vector<uchar>> m_masks;
    std::size_t m_kept = 0;
};

} // namespace velmora
