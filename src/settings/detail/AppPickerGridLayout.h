#pragma once

#include <QRect>

namespace velmora {

// Where the picker's tiles go in a grid of a given width: as many columns 96 to 110 wide with 8
// between them as fit within 14 of padding on either side, the columns centred and each tile
// centred in its column; rows 6 apart, 14 of padding below the last. Positions are in the
// grid's content coordinates (its top at 0).
struct AppPickerGridLayout
{
    static constexpr int kMinColumn = 96;
    static constexpr int kMaxColumn = 110;
    static constexpr int kColumnSpacing = 8;
    static constexpr int kRowSpacing = 6;
    static constexpr int kPadding = 14;

    static AppPickerGridLayout forWidth(int width);

    int columns = 1;
    double columnWidth = kMinColumn;
    double left = kPadding; // the first column's left edge

    // Distance between neighbouring tiles, across and down.
    double pitch() const { return columnWidth + kColumnSpacing; }
    static int rowPitch();
    QRect tileRect(int index) const;
    int contentHeight(int count) const;
    // The tile under a point, or -1 (the gaps between tiles belong to none).
    int indexAt(QPoint point, int count) const;
    // The first and last index of the rows that meet the band [top, bottom).
    int firstIndexIn(int top) const;
    int lastIndexIn(int bottom, int count) const;
};

} // namespace velmora
