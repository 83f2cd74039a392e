#pragma once

#include "effects/GlitchElement.h"

#include <QColor>
#include <QRectF>

#include <array>
#include <vector>

class QPainter;

namespace velmora {

// One frame of the glitch loop: the visible ghost outlines in list order, and blocks and bands
// batched into seven colour buckets each.
struct GlitchFrame
{
    struct Ghost
    {
        QRectF rect;
        double cornerRadius = 0;
        double lineWidth = 0;
        QColor color;

        bool operator==(const Ghost&) const = default;
    };
    struct Bucket
    {
        std::vector<QRectF> rects;
        double r = 0;
        double g = 0;
        double b = 0;
        double opacity = 0;
        int count = 0;

        bool operator==(const Bucket&) const = default;
    };
    std::vector<Ghost> ghosts;
    std::array<Bucket, 7> blocks;
    std::array<Bucket, 7> bands;

    bool operator==(const GlitchFrame&) const = default;
};

class TileCoverage;

namespace GlitchRenderer {

// The colour bucket (0 to 6) of an sRGB colour: 0 for greys, then by the largest component.
int colorBucket(double r, double g, double b);
// The fade factor of an element at loop time t: 0 at its ends, 1 inside, over a short window.
double edgeFade(const GlitchElement& element, double t);
// Whether a blinking element is in the "on" part of its blink at loop time t.
bool blinkShown(const GlitchElement& element, double t);
// The frame at loop time t.
GlitchFrame buildFrame(const std::vector<GlitchElement>& elements, double t);
// Ghost outlines, then the block buckets, then the band buckets, each rectangle filled once with
// its bucket's colour. A square-cornered outline is filled as four strips.
void paint(QPainter& painter, const GlitchFrame& frame);
// Marks what the frame's drawing can reach: a band along each side of every outline (the
// inside of an outline is never drawn), and every block and band.
void addReach(const GlitchFrame& frame, TileCoverage& tiles);
// Both steps.
void drawElements(QPainter& painter, const std::vector<GlitchElement>& elements, double t);

} // namespace GlitchRenderer
} // namespace velmora
