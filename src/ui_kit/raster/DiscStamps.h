#pragma once

#include "ui_kit/raster/Disc.h"
#include "ui_kit/raster/PixelBlend.h"

#include <QImage>
#include <QTransform>
#include <QRgb>

#include <cstdint>
#include <optional>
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
    // `count` discs, each mapped through `transform` (a translation and one scale) into the
    // image's pixels. Each disc's mask is found while the one before is blended, so that its
    // memory is on its way by the time it is read.
    void stamp(QImage& image, const Disc* discs, std::size_t count, const QTransform& transform, QRgb colour,
               PixelBlend::Mode mode = PixelBlend::Mode::over);

    // Lets go of every mask kept.
    void clear();
    std::size_t kept() const { return m_kept; }

    // Positions within a pixel, and radii, are kept in steps of 1 / kSteps of a pixel.
    static constexpr int kSteps = 8;

private:
    // A disc's mask (where it starts in the arena) and the pixel its centre lies in.
    struct Placement
    {
        std::size_t mask;
        int x, y;
    };
    // Where `disc` is stamped; none for a disc that draws nothing.
    std::optional<Placement> place(const Disc& disc);
    void blend(QImage& image, const Placement& at, QRgb colour, PixelBlend::Mode mode);
    // Where the mask of a radius and a place within a pixel starts in the arena, drawn and kept
    // the first time it is asked for. A mask is kept small so that the masks a frame uses stay
    // in the caches: its side, its reach from the centre pixel, the first row holding any
    // coverage and the one after the last, then for each of those rows four places (from the
    // mask's left side): its first covered pixel, the start and end of its longest run of fully
    // covered pixels, and the one after its last covered pixel; then the coverage of the pixels
    // before and after that run, row by row. A row with no full run has its run empty at its end.
    std::size_t mask(int radiusSteps, int fx, int fy);

    // Every mask, one after the other.
    std::vector<uchar> m_arena;
    // Indexed by radius and place within a pixel: where the mask starts in the arena, plus one
    // (none kept: 0). A frame looks up hundreds of masks, and a plain index finds each without
    // walking a hash table's chains.
    std::vector<std::uint32_t> m_offsets;
    std::size_t m_kept = 0;
    // Counts the times every mask was let go of.
    std::size_t m_clears = 0;
    PixelBlend::CoverageColours m_colours;
};

} // namespace velmora
