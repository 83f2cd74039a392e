#include "shell/PopoverPlacement.h"

#include <algorithm>

namespace velmora::PopoverPlacement {

QPoint topLeft(const QRect& anchorIn, const QPoint& cursor, const QSize& popup, const QRect& available)
{
    const QRect anchor = anchorIn.isEmpty() ? QRect(cursor, QSize(1, 1)) : anchorIn;
    const bool below = anchor.center().y() < available.center().y();
    int x = anchor.center().x() - popup.width() / 2;
    int y = below ? anchor.bottom() + 1 + kGap : anchor.top() - kGap - popup.height();
    // Keep it on screen; a popup larger than the screen keeps its top-left corner visible.
    x = std::max(available.left(), std::min(x, available.right() + 1 - popup.width()));
    y = std::max(available.top(), std::min(y, available.bottom() + 1 - popup.height()));
    return {x, y};
}

} // namespace velmora::PopoverPlacement
