#pragma once

#include "core/SanSettings.h"
#include "effects/Branch.h"
#include "effects/TendrilStyle.h"

#include <QPainterPath>

#include <array>
#include <span>
#include <vector>

class QPainter;

namespace velmora {

// One frame of tendrils: every visible stroke trimmed to its grown share and swayed, batched
// into five width buckets, and the spores in a light and a dark path.
struct TendrilFrame
{
    struct Bucket
    {
        QPainterPath full;
        // The thick first 45 % of each stroke, as polylines one after the other (each starts
        // at its entry of `rootStarts`): wide lines are drawn by hand.
        std::vector<QPointF> rootPoints;
        std::vector<std::size_t> rootStarts;
        double widthSum = 0;
        double opacitySum = 0;
        int count = 0;

        template<typename F>
        void forEachRoot(F f) const
        {
            for (std::size_t i = 0; i < rootStarts.size(); ++i) {
                const std::size_t end = i + 1 < rootStarts.size() ? rootStarts[i + 1] : rootPoints.size();
                f(std::span<const QPointF>(rootPoints.data() + rootStarts[i], end - rootStarts[i]));
            }
        }
        QPainterPath rootPath() const;
    };
    std::array<Bucket, 5> buckets;
    // Spore centres; every spore is an opaque dot 1.6 pt across.
    std::vector<QPointF> lightDots;
    std::vector<QPointF> darkDots;
    // What each visible stroke, its width and its spores can reach, piece by piece.
    std::vector<QRectF> reach;
    int visible = 0;
};

namespace TendrilRenderer {

// The bucket of a width among visible widths from minW to maxW.
int widthBucket(double width, double minW, double maxW);
// The frame at growth progress `progress` and sway time `time` (seconds).
TendrilFrame buildFrame(const std::vector<Branch>& branches, TendrilStyle style, double progress, double time);
// The same into `frame`, whose paths and lists keep their memory for the next frame.
void buildFrame(TendrilFrame& frame, const std::vector<Branch>& branches, TendrilStyle style, double progress,
                double time);
// Strokes the buckets (a hairline, and its first 45 % thicker), then fills the spores. Lines
// wider than 1 pt are drawn as two 1 pt lines side by side: the raster engine draws lines up to
// 1 pt wide many times faster than wider ones.
void paint(QPainter& painter, const TendrilFrame& frame, SanSettings::ThemeColor color);
// Both steps.
void drawBranches(QPainter& painter, const std::vector<Branch>& branches, TendrilStyle style,
                  SanSettings::ThemeColor color, double progress, double time);

} // namespace TendrilRenderer
} // namespace velmora
