#pragma once

#include <QColor>
#include <QGradientStops>
#include <QLinearGradient>
#include <QRectF>

namespace velmora {

// The dark dossier palette: fixed sRGB colours and the six linear gradients.
namespace V3Palette {

QColor bg0();
QColor bg1();
QColor bg2();
QColor cardTop();
QColor cardMid();
QColor cardBottom();
QColor bgVoid();
QColor purpleLight();
QColor purple();
QColor purpleMid();
QColor purpleDeep();
QColor purpleDim();
QColor purpleFaint();
QColor purpleLine();
QColor ink();
QColor inkSoft();
QColor inkMuted();
QColor inkFaint();
QColor gold();
QColor danger();
QColor teal();
QColor cyan();

// Gradient stops; the direction is part of each gradient's meaning (see the builders below).
QGradientStops cardGradient();        // top to bottom
QGradientStops accentGradient();      // leading to trailing
QGradientStops tealGradient();        // leading to trailing
QGradientStops curveFillGradient();   // top to bottom
QGradientStops curveStrokeGradient(); // leading to trailing
QGradientStops liquidGradient();      // top to bottom

// Evenly spaced stops over the given colours.
QGradientStops evenStops(std::initializer_list<QColor> colors);

// A linear gradient over a rectangle, from its top edge to its bottom edge.
QLinearGradient topToBottom(const QRectF& rect, const QGradientStops& stops);
// A linear gradient over a rectangle, from its left edge to its right edge.
QLinearGradient leadingToTrailing(const QRectF& rect, const QGradientStops& stops);

// A colour with its opacity multiplied by a further factor.
QColor withOpacity(QColor color, double opacity);
// The colour `t` of the way from `a` to `b`, channel by channel (alpha included); t is clamped
// to 0..1, a non-finite t is 0.
QColor mix(const QColor& a, const QColor& b, double t);

} // namespace V3Palette

} // namespace velmora
