#include "settings/detail/AppPickerGridLayout.h"

#include "settings/detail/AppPickerCell.h"

#include <algorithm>
#include <cmath>

namespace velmora {

AppPickerGridLayout AppPickerGridLayout::forWidth(int width)
{
    AppPickerGridLayout layout;
    const double available = std::max(0, width - 2 * kPadding);
    layout.columns = std::max(1, int(std::floor((available + kColumnSpacing) / (kMinColumn + kColumnSpacing))));
    const double share = (available - (layout.columns - 1) * kColumnSpacing) / layout.columns;
    layout.columnWidth = std::clamp(share, double(kMinColumn), double(kMaxColumn));
    const double used = layout.columns * layout.columnWidth + (layout.columns - 1) * kColumnSpacing;
    layout.left = kPadding + std::max(0.0, (available - used) / 2);
    return layout;
}

int AppPickerGridLayout::rowPitch()
{
    return AppPickerCell::kHeight + kRowSpacing;
}

QRect AppPickerGridLayout::tileRect(int index) const
{
    const int column = index % columns;
    const int row = index / columns;
    const double x = left + column * pitch() + (columnWidth - AppPickerCell::kWidth) / 2;
    return {int(std::lround(x)), row * rowPitch(), AppPickerCell::kWidth, AppPickerCell::kHeight};
}

int AppPickerGridLayout::contentHeight(int count) const
{
    if (count <= 0)
        return 0;
    const int rows = (count + columns - 1) / columns;
    return rows * rowPitch() - kRowSpacing + kPadding;
}

int AppPickerGridLayout::indexAt(QPoint point, int count) const
{
    if (point.y() < 0 || point.x() < 0)
        return -1;
    const int row = point.y() / rowPitch();
    const int column = int((point.x() - left) / pitch());
    if (column < 0 || column >= columns)
        return -1;
    const int index = row * columns + column;
    if (index >= count || !tileRect(index).contains(point))
        return -1;
    return index;
}

int AppPickerGridLayout::firstIndexIn(int top) const
{
    return std::max(0, top / rowPitch()) * columns;
}

int AppPickerGridLayout::lastIndexIn(int bottom, int count) const
{
    const int lastRow = std::max(0, bottom) / rowPitch();
    return std::min(count - 1, (lastRow + 1) * columns - 1);
}

} // namespace velmora
