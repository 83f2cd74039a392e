#pragma once

#include "core/SanSettings.h"
#include "effects/PixelParticle.h"

#include <QRectF>

#include <array>
#include <vector>

class QPainter;

namespace velmora {

// One frame of dead pixels batched into six hue buckets, with the glow of the first few.
struct PixelFrame
{
    struct Bucket
    {
        std::vector<QRectF> squares;
        double alphaSum = 0;
        double satSum = 0;
        int count = 0;

        bool operator==(const Bucket&) const = default;
    };
    std::array<Bucket, 6> buckets;
    // Squares grown by 1 pt on every side.
    std::vector<QRectF> glowSquares;
    int drawn = 0;
    bool glowDrawn = false;

    bool operator==(const PixelFrame&) const = default;
};

class TileCoverage;

namespace PixelRenderer {

// Particles beyond this many visible ones make the frame skip its glow.
inline constexpr int kGlowLimit = 160;

// The hue bucket (0 to 5) of a hue offset from -0.05 to 0.05.
int hueBucket(double hueShift);
// Whether a particle is in the "on" part of its blink at time `time` (nothing blinks before 5 s).
bool blinkShown(const PixelParticle& particle, double time);
// The frame at growth progress `progress` and time `time` (seconds).
PixelFrame buildFrame(const std::vector<PixelParticle>& pixels, bool glow, double progress, double time);
// The blurred glow beneath, then the six buckets, each square filled once with its bucket's
// colour. The glow of a square is a blurred sprite made once per size and colour.
void paint(QPainter& painter, const PixelFrame& frame, SanSettings::ThemeColor color);
// Marks what the frame's drawing can reach: every square, with its glow when the frame has one.
void addReach(const PixelFrame& frame, TileCoverage& tiles);
// Both steps.
void drawPixels(QPainter& painter, const std::vector<PixelParticle>& pixels, bool glow, SanSettings::ThemeColor color,
                double progress, double time);

} // namespace PixelRenderer
} // namespace velmora
