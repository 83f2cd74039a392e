#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

class QPainter;
class QRandomGenerator;

namespace velmora {

// One crack-like mark growing inward from a card edge.
struct DecayMark
{
    int edge = 0; // 0 top, 1 right, 2 bottom, 3 left
    QPointF start;
    QList<QPointF> points; // the start point, then one point per segment
    QColor color;
    double width = 1;
};

// The decay marks of a design-system card: more, longer, darker and thicker as the level rises.
// Marks are drawn at random when the level or the card's size changes and kept until then, so
// an unrelated repaint does not reshuffle them.
class DecayBorderOverlay final
{
public:
    // Clamps to 0..1; a NaN level is 1.
    static double clampedLevel(double level);
    static int markCount(double level);
    static QColor markColor(double level);
    static double markWidth(double level);
    // Random marks for a card of that size and level.
    static QList<DecayMark> makeMarks(const QSizeF& size, double level, QRandomGenerator& random);
    static void paintMarks(QPainter& painter, const QList<DecayMark>& marks);

    // Paints the kept marks for that size and level, drawing new ones when either changed.
    void paint(QPainter& painter, const QSizeF& size, double level);

private:
    QSizeF m_size;
    double m_level = -1;
    QList<DecayMark> m_marks;
};

} // namespace velmora
