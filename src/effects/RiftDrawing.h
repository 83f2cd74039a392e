#pragma once

#include "effects/Rift.h"

#include <QColor>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace velmora::RiftDrawing {

// The radius a rift is drawn with `t` seconds after it was born: it grows from nothing and
// shrinks away at the end of its life. Nothing when it is not drawn (outside its life, or below
// 1 pt).
std::optional<double> drawnRadius(const Rift& rift, double t);

// One square of a pixel rift.
struct RiftPixel
{
    enum class Part { hole, glow, spark };
    Part part;
    QRectF rect;
    QColor color; // opacity included
    bool shown; // false while it blinks off
};

// A dark core ringed by dots and short swaying tendrils, from the shared geometry cache.
void drawTendrilRift(QPainter& painter, const Rift& rift, double r, double t);
// A slit of black pixels in a blinking glow, with sparks around it. Re-drawn from the seed in
// every frame.
void drawPixelRift(QPainter& painter, const Rift& rift, double r, double t);
// The squares of a pixel rift of drawn radius `r` at time `t`, hidden ones included, in the order
// they are drawn.
std::vector<RiftPixel> pixelRiftPixels(const Rift& rift, double r, double t);
// Draws one rift as it looks `t` seconds after its birth; tentacle and glitch rifts draw nothing.
void drawRift(QPainter& painter, const Rift& rift, double t);

// How many pixels the hole and the glow of a pixel rift of drawn radius `r` hold.
int pixelHoleCount(double r);
int pixelGlowCount(double r);
// Whether a blinking pixel of frequency `f` (Hz), phase `phase` (s) and on-share `onShare`
// shows at time `t`.
bool blinkShows(double t, double f, double phase, double onShare);

} // namespace velmora::RiftDrawing
