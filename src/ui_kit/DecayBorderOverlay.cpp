#include "ui_kit/DecayBorderOverlay.h"

#include "ui_kit/SanPalette.h"
#include "ui_kit/V3Palette.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace velmora {

double DecayBorderOverlay::clampedLevel(double level)
{
    if (std::isnan(level))
        return 1;
    return std::clamp(level, 0.0, 1.0);
}

int DecayBorderOverlay::markCount(double level)
{
    return static_cast<int>(clampedLevel(level) * 30 + 4);
}

QColor DecayBorderOverlay::markColor(double level)
{
    const double l = clampedLevel(level);
    QColor base = l < 0.3 ? SanPalette::lavender() : l < 0.6 ? SanPalette::mauve() : l < 0.85 ? SanPalette::rose()
                                                                                            : SanPalette::critical();
    return V3Palette::withOpacity(base, 0.4 * l + 0.12);
}

double DecayBorderOverlay::markWidth(double level)
{
    return 1.2 * clampedLevel(level) + 0.8;
}

QList<DecayMark> DecayBorderOverlay::makeMarks(const QSizeF& size, double level, QRandomGenerator& random)
{
    const double l = clampedLevel(level);
    const QRectF frame = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    const int count = markCount(l);
    const QColor color = markColor(l);
    const double width = markWidth(l);
    QList<DecayMark> marks;
    marks.reserve(count);
    for (int i = 0; i < count; ++i) {
        DecayMark mark;
        mark.edge = int(random.bounded(4));
        // t in 0..1 with both ends included.
        const double t = double(random.bounded(1'000'001)) / 1'000'000.0;
        QPointF heading;
        double edgeLength = 0;
        switch (mark.edge) {
        case 0:
            mark.start = {frame.left() + t * frame.width(), frame.top()};
            heading = {0, 1};
            edgeLength = frame.width();
            break;
        case 1:
            mark.start = {frame.right(), frame.top() + t * frame.height()};
            heading = {-1, 0};
            edgeLength = frame.height();
            break;
        case 2:
            mark.start = {frame.left() + t * frame.width(), frame.bottom()};
            heading = {0, -1};
            edgeLength = frame.width();
            break;
        default:
            mark.start = {frame.left(), frame.top() + t * frame.height()};
            heading = {1, 0};
            edgeLength = frame.height();
            break;
        }
        const int segments = 4 + int(random.bounded(5));
        const double step = (0.2 * l + 0.04) * edgeLength / segments;
        double angle = std::atan2(heading.y(), heading.x());
        QPointF p = mark.start;
        mark.points.append(p);
        for (int s = 0; s < segments; ++s) {
            angle += double(random.bounded(1'000'001)) / 1'000'000.0 - 0.5;
            p += QPointF(std::cos(angle) * step, std::sin(angle) * step);
            mark.points.append(p);
        }
        mark.color = color;
        mark.width = width;
        marks.append(mark);
    }
    return marks;
}

void DecayBorderOverlay::paintMarks(QPainter& painter, const QList<DecayMark>& marks)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DecayMark& mark : marks) {
        QPainterPath path;
        path.moveTo(mark.points.value(0));
        for (qsizetype i = 1; i < mark.points.size(); ++i)
            path.lineTo(mark.points[i]);
        QPen pen(mark.color, mark.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    }
    painter.restore();
}

void DecayBorderOverlay::paint(QPainter& painter, const QSizeF& size, double level)
{
    const double l = clampedLevel(level);
    if (size != m_size || l != m_level) {
        m_size = size;
        m_level = l;
        m_marks = makeMarks(size, l, *QRandomGenerator::global());
    }
    paintMarks(painter, m_marks);
}

} // namespace velmora
