#include "dashboard/HomeLayout.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

HomeLayout HomeLayout::compute(double width, double height)
{
    const double w = std::max(finiteOrZero(width), 0.0);
    const double h = std::max(finiteOrZero(height), 0.0);
    HomeLayout l;
    l.rowHeight = std::max(h - 2 * kVerticalPadding - kPlaqueRowHeight - 2 * kSpacing, kMinRowsHeight) * 0.5;
    l.orbSize = std::max(std::min(l.rowHeight - 200, 200.0), 120.0);
    // A page narrower than its paddings gets columns of no width rather than negative ones.
    l.columnWidth = std::max((w - 2 * kSidePadding - 2 * kSpacing) / 3, 0.0);
    l.wideColumnWidth = l.columnWidth * 2 + kSpacing;

    const double left = kSidePadding;
    const double top = kVerticalPadding;
    l.plaque = QRectF(left, top, std::max(w - 2 * kSidePadding, 0.0), kPlaqueRowHeight);
    const double row1 = top + kPlaqueRowHeight + kSpacing;
    const double row2 = row1 + l.rowHeight + kSpacing;
    const double step = l.columnWidth + kSpacing;
    l.sanCard = QRectF(left, row1, l.columnWidth, l.rowHeight);
    l.curveCard = QRectF(left + step, row1, l.wideColumnWidth, l.rowHeight);
    l.pollutionCard = QRectF(left, row2, l.columnWidth, l.rowHeight);
    l.vesselsCard = QRectF(left + step, row2, l.columnWidth, l.rowHeight);
    l.questsCard = QRectF(left + 2 * step, row2, l.columnWidth, l.rowHeight);
    return l;
}

} // namespace velmora
