#pragma once

#include "core/SanSettings.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace velmora {

// A uniform random number in 0 ... 1. The previews take it from outside so that tests can seed
// it; the program passes systemPreviewRandom().
using PreviewRandom = std::function<double()>;
PreviewRandom systemPreviewRandom();

// One drawing step of a theme preview.
struct PreviewShape
{
    enum class Kind { polyline, filledEllipse, filledRect, roundedOutline };

    Kind kind = Kind::polyline;
    QList<QPointF> points; // polyline: straight segments between consecutive points
    QRectF rect;           // the ellipse's bounding square, the filled or outlined rectangle
    QColor color;          // its opacity included
    double width = 0;      // the pen width of polylines and outlines
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double radius = 0; // corner radius of a rounded outline

    bool operator==(const PreviewShape&) const = default;
};

using PreviewDisplayList = QList<PreviewShape>;

// The small sketches of the four effect themes on the settings page, as display lists for a
// canvas of a given size. Tendril and tentacle are the same for the same size; pixel and glitch
// draw their blocks from `random`. A canvas under 8 x 8 gets no random blocks.
namespace ThemePreviewModel {

inline constexpr double kMinRandomCanvas = 8.0;

PreviewDisplayList build(SanSettings::ThemeKind theme, QSizeF size, const PreviewRandom& random);

PreviewDisplayList drawTendril(QSizeF size);
PreviewDisplayList drawTentacle(QSizeF size);
PreviewDisplayList drawPixel(QSizeF size, const PreviewRandom& random);
PreviewDisplayList drawGlitch(QSizeF size, const PreviewRandom& random);

// Replays a display list.
void paint(QPainter& painter, const PreviewDisplayList& shapes);

} // namespace ThemePreviewModel
} // namespace velmora
