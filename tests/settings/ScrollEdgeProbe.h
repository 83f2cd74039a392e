#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QScrollBar>
#include <QWidget>

#include <cstdlib>

namespace velmora::test {

// One row of a scrolling area's content seen twice: standing at the top edge of the view, and
// kLift pixels lower, where nothing lies over it.
struct EdgeRows
{
    static constexpr int kLift = 20;

    bool found = false;
    // Mean colour distance from the background, over the pixels where the row shows content.
    double atEdge = 0;
    double lower = 0;
    // Pixels of the row `fade` below the edge that differ from the same row kLift lower.
    int changedPastFade = 0;
    // The window with the row at the edge.
    QImage picture;
};

inline int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Scrolls `area` (in `window`) from the bottom up until a row of content unlike `background`
// stands at the top edge of its view, and measures it there and kLift lower.
inline EdgeRows topEdgeRows(QWidget* window, QAbstractScrollArea* area, const QColor& background, int fade)
{
    QScrollBar* bar = area->verticalScrollBar();
    const QWidget* view = area->viewport();
    const QPoint origin = view->mapTo(window, QPoint());
    const auto picture = [&](int value) {
        bar->setValue(value);
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        window->render(&image);
        return image;
    };
    EdgeRows rows;
    for (int value = bar->maximum(); value >= EdgeRows::kLift; value -= 3) {
        const QImage lower = picture(value - EdgeRows::kLift);
        QList<int> content;
        for (int x = origin.x(); x < origin.x() + view->width(); ++x)
            if (colourDistance(lower.pixelColor(x, origin.y() + EdgeRows::kLift), background) > 60)
                content << x;
        if (content.size() < 8)
            continue;
        rows.found = true;
        rows.picture = picture(value);
        for (const int x : std::as_const(content)) {
            rows.atEdge += colourDistance(rows.picture.pixelColor(x, origin.y()), background);
            rows.lower += colourDistance(lower.pixelColor(x, origin.y() + EdgeRows::kLift), background);
        }
        rows.atEdge /= content.size();
        rows.lower /= content.size();
        for (int x = origin.x(); x < origin.x() + view->width(); ++x)
            rows.changedPastFade += colourDistance(rows.picture.pixelColor(x, origin.y() + fade),
                                                   lower.pixelColor(x, origin.y() + EdgeRows::kLift + fade))
                                    > 3;
        break;
    }
    return rows;
}

} // namespace velmora::test
