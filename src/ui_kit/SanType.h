#pragma once

#include <QFont>

namespace velmora {

// Fonts of the light-and-dark design system: the desktop's general font at fixed pixel sizes.
namespace SanType {

QFont display();     // 56 bold
QFont largeTitle();  // 38 bold
QFont title();       // 28 bold
QFont title2();      // 22 bold
QFont headline();    // 17 semibold
QFont subheadline(); // 14 semibold
QFont body();        // 13
QFont caption();     // 11
QFont mono();        // the desktop's fixed-width font at the body size
// The desktop's fixed-width font at a pixel size and weight.
QFont mono(double pixelSize, QFont::Weight weight = QFont::Normal);

// The desktop's general font at a pixel size and weight. Its Chinese comes from the dossier's
// Chinese face in the same weight (a bold heading is bold in both scripts), not from whatever
// face the desktop would fall back to.
QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// A size in points as a whole pixel size for QFont::setPixelSize: rounded and clamped to 1..512;
// NaN gives 1.
int pixelSizeFor(double points);

} // namespace SanType

} // namespace velmora
