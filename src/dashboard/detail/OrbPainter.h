#pragma once

#include "dashboard/OrbGeometry.h"
#include "dashboard/SanColorScheme.h"
#include "ui_kit/TextBox.h"

#include <array>

class QImage;
class QPainter;

namespace velmora::OrbPainter {

// The parts of the orb, each drawn in the orb square's coordinates (origin at its top-left).
// What lies behind the liquid: the dark disc.
void paintBack(QPainter& painter, const OrbGeometry& g);
enum class Surface { back, front };
// One of the two liquid surfaces at its phase, not cut to the flask's circle: `layInFlask` does
// that with the cover `paintFlaskCover` draws. The back one lies under the front one.
void paintWave(QPainter& painter, const OrbGeometry& g, const SanColorScheme& layerColors, double san,
               Surface surface, double phase);
// The flask's circle as alpha: how much of each pixel a clip to the circle lets through.
void paintFlaskCover(QPainter& painter, const OrbGeometry& g);
// Cuts the surface in `wave` by `cover` (`paintFlaskCover`'s) and lays it over `picture`, all
// three the same pixels of the flask at one pixel a unit (no device pixel ratio). Kept per size,
// the cover costs less than a clip path at every frame and cuts as the clip does (within a step
// of rounding).
void layInFlask(QImage& picture, QImage& wave, const QImage& cover);
// What lies over the liquid: the ring picture with its glow, the rounded SAN number, "SANITY",
// the notch and the tick.
void paintFront(QPainter& painter, const OrbGeometry& g, const SanColorScheme& scheme, int roundedSan);

// The face of the SAN number: the engraved face, bold, at 52 drawing units.
QFont numberFont(const OrbGeometry& g);
// The readout's two texts in the orb square's coordinates: the number over "SANITY".
std::array<TextRun, 2> readout(const OrbGeometry& g, int roundedSan);

// How far the ring and the glows reach past the orb square on each side.
double overhang(double orbSize);

} // namespace velmora::OrbPainter
