#pragma once

#include "dashboard/OrbGeometry.h"
#include "dashboard/SanColorScheme.h"
#include "ui_kit/TextBox.h"

#include <QLinearGradient>
#include <QList>
#include <QRgb>


class QImage;
class QPainter;
class QTransform;

namespace velmora {
class CoverageFill;
}

namespace velmora::OrbPainter {

// The parts of the orb, each drawn in the orb square's coordinates (origin at its top-left).
// What lies behind the liquid: the dark disc.
void paintBack(QPainter& painter, const OrbGeometry& g);
// The two liquid surfaces; the back one lies under the front one. Each is its liquid's outline
// at its phase (`OrbGeometry::liquidOutline`), filled with its gradient, which runs down the orb
// square, and cut to the flask's circle.
enum class Surface { back, front };
QLinearGradient waveGradient(const OrbGeometry& g, const SanColorScheme& layerColors, Surface surface);
// The colour the surface's gradient gives each row of pixels of a picture `rows` pixels tall,
// drawn at `dpr` with the orb square's top-left at `orbAt` (points): one colour a row, as a fill
// of the gradient gives each pixel of that row.
QImage waveRowColours(const OrbGeometry& g, const SanColorScheme& layerColors, Surface surface, qreal dpr,
                      QPointF orbAt, int rows);
// How much of each pixel the surface's liquid covers, filled in opaque white into `coverage`
// (premultiplied, cleared where it may reach) through `toPixels` (orb square to pixels).
void fillWaveCoverage(QImage& coverage, const OrbGeometry& g, double san, Surface surface, double phase,
                      const QTransform& toPixels, CoverageFill& fill);
// The flask's circle as alpha: how much of each pixel a clip to the circle lets through.
void paintFlaskCover(QPainter& painter, const OrbGeometry& g);
// Lays a surface over `picture`: each pixel takes its row's colour (`rowColours`, one a row) at
// the share of it that `coverage` (`fillWaveCoverage`'s) covers, cut by `cover`
// (`paintFlaskCover`'s); all three the same pixels of the flask at one pixel a unit. The pixels
// are those of the surface filled with its gradient, cut by a clip to the circle and laid over
// (within a step of rounding on the circle's edge and a few levels on the surface's); kept per
// size, the cover and the colours cost less than a clip path and a gradient fill at every frame.
void layInFlask(QImage& picture, const QImage& coverage, const QImage& cover, const QRgb* rowColours);
// What lies over the liquid: the ring picture with its glow, the rounded SAN number, "SANITY"
// (where it reads at the pixel ratio of the painter's device), the notch and the tick.
void paintFront(QPainter& painter, const OrbGeometry& g, const SanColorScheme& scheme, int roundedSan);

// The face of the SAN number: the engraved face, bold, at 52 drawing units.
QFont numberFont(const OrbGeometry& g);
// The face of "SANITY": the display face, italic, at 11 drawing units, tracked 3.
QFont wordFont(const OrbGeometry& g);
// The least cap height, in device pixels, at which "SANITY" still reads rather than smudges; an
// orb that would draw it smaller leaves it out. Device pixels: the same orb reads clearly on a
// screen at pixel ratio 2.
inline constexpr double kLeastWordCapHeight = 4.5;
// Whether "SANITY" is drawn on an orb painted at `devicePixelRatio`.
bool showsWord(const OrbGeometry& g, qreal devicePixelRatio);
// The readout's texts in the orb square's coordinates: the number over "SANITY", or the number
// alone where the word would be too small to read at `devicePixelRatio`.
QList<TextRun> readout(const OrbGeometry& g, int roundedSan, qreal devicePixelRatio);

// How far the ring and the glows reach past the orb square on each side.
double overhang(double orbSize);
// The square the ring picture is drawn in: 3.2 R wide, on the flask's centre.
QRectF ringFrame(const OrbGeometry& g);

} // namespace velmora::OrbPainter
