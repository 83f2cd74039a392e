#pragma once

#include <QRectF>

namespace velmora {

// The home page's grid for one page size: a plaque row on top and five cards in two rows.
struct HomeLayout
{
    static constexpr double kSidePadding = 28;
    static constexpr double kVerticalPadding = 24;
    static constexpr double kSpacing = 16;
    static constexpr double kPlaqueRowHeight = 100;
    static constexpr double kMinRowsHeight = 520;
    // The page height below which the rows keep their least height (260 each).
    static constexpr double kMinPageHeight = 2 * kVerticalPadding + kPlaqueRowHeight + 2 * kSpacing + kMinRowsHeight;

    double rowHeight = 0;       // R
    double orbSize = 0;         // S
    double columnWidth = 0;     // C
    double wideColumnWidth = 0; // C x 2 + spacing

    QRectF plaque;
    QRectF sanCard;
    QRectF curveCard;
    QRectF pollutionCard;
    QRectF vesselsCard;
    QRectF questsCard;

    // The grid for a page `width` x `height` points. Below a height of 700 the rows keep 260
    // points each and the page runs past its bottom edge (the home page scrolls there).
    static HomeLayout compute(double width, double height);
};

} // namespace velmora
