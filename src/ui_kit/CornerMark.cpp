#include "ui_kit/CornerMark.h"

#include "ui_kit/Glow.h"
#include "ui_kit/V3Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmora {

CornerMark::CornerMark(bool withRing, QWidget* parent) : QWidget(parent), m_withRing(withRing)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CornerMark::paintMark(QPainter& painter, const QRectF& frame, bool withRing, bool mirrorX, bool mirrorY)
{
    const double s = std::min(frame.width(), frame.height()) / 24.0;
    if (!(s > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.center());
    painter.scale(mirrorX ? -1 : 1, mirrorY ? -1 : 1);
    painter.translate(-frame.center());
    const QPointF o = frame.topLeft();
    auto pt = [&](double x, double y) { return o + QPointF(x * s, y * s); };
    auto stroke = [&](std::initializer_list<QPointF> points, const QColor& color, double width) {
        QPainterPath path;
        bool first = true;
        for (const QPointF& p : points) {
            if (first)
                path.moveTo(p);
            else
                path.lineTo(p);
            first = false;
        }
        QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(path, pen);
    };
    stroke({pt(0, 18), pt(0, 5), pt(5, 0), pt(18, 0)}, V3Palette::purple(), 1.6);
    stroke({pt(5, 16), pt(5, 9), pt(9, 5), pt(16, 5)}, V3Palette::withOpacity(V3Palette::purple(), 0.55), 0.8);
    if (withRing) {
        stroke({pt(8, 8), pt(2, 2)}, V3Palette::withOpacity(V3Palette::purpleLight(), 0.75), 0.7);
        QPainterPath triangle;
        triangle.moveTo(pt(1, 1));
        triangle.lineTo(pt(4, 1));
        triangle.lineTo(pt(1, 4));
        triangle.closeSubpath();
        painter.fillPath(triangle, V3Palette::purpleLight());
    }
    painter.restore();
}

void CornerMark::paint(QPainter& painter, const QRectF& frame, bool withRing, bool mirrorX, bool mirrorY)
{
    paintWithGlow(painter, frame.adjusted(-2, -2, 2, 2), 0.6, 3,
                  [&](QPainter& p) { paintMark(p, frame, withRing, mirrorX, mirrorY); });
}

void CornerMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& layer = m_cache.layer(size(), devicePixelRatioF(), QString(), [this](QPainter& lp) {
        paint(lp, QRectF(rect()), m_withRing);
    });
    p.drawPixmap(0, 0, layer);
}

namespace V3CornerOverlay {

namespace {

// Calls `mark(frame, withRing, mirrorX, mirrorY)` for each of the card's four corners.
template <typename Mark>
void forEachCorner(const QRectF& r, Mark&& mark)
{
    const double m = 32;
    mark(QRectF(r.left() - 1, r.top() - 1, m, m), true, false, false);
    mark(QRectF(r.right() - m + 1, r.top() - 1, m, m), true, true, false);
    mark(QRectF(r.left() - 1, r.bottom() - m + 1, m, m), false, false, true);
    mark(QRectF(r.right() - m + 1, r.bottom() - m + 1, m, m), false, true, true);
}

} // namespace

void paintMarks(QPainter& painter, const QRectF& r)
{
    forEachCorner(r, [&](const QRectF& frame, bool withRing, bool mirrorX, bool mirrorY) {
        CornerMark::paintMark(painter, frame, withRing, mirrorX, mirrorY);
    });
}

void paint(QPainter& painter, const QRectF& r)
{
    // Each mark glows on its own: blurring only the four corners keeps a resize cheap.
    forEachCorner(r, [&](const QRectF& frame, bool withRing, bool mirrorX, bool mirrorY) {
        CornerMark::paint(painter, frame, withRing, mirrorX, mirrorY);
    });
}

} // namespace V3CornerOverlay

} // namespace velmora
