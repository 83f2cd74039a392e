#pragma once

#include "dashboard/OrbGeometry.h"
#include "dashboard/SanColorScheme.h"
#include "ui_kit/TextBox.h"

#include <array>

class QPainter;

namespace velmora::OrbPainter {

// The parts of the orb, each drawn in the orb square's coordinates (origin at its top-left).
// What lies behind the liquid: the dark disc.
void paintBack(QPainter& painter, const OrbGeometry& g);
// The two liquid surfaces at their phases, cut to the flask's circle.
void paintLiquid(QPainter& painter, const OrbGeometry& g, const SanColorScheme& layerColors, double san,
                 double backPhase, double frontPhase);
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
