#include "ui_kit/PlaqueOrnament.h"

#include "ui_kit/Glow.h"
#include "ui_kit/V3Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmora {

PlaqueOrnament::PlaqueOrnament(bool topVariant, QWidget* parent) : QWidget(parent), m_topVariant(topVariant)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlaqueOrnament::paintDrawing(QPainter& painter, const QRectF& frame, bool topVariant)
{
    const double s = std::min(frame.width(), frame.height()) / 64.0;
    if (!(s > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    auto pt = [&](double x, double y) { return frame.topLeft() + QPointF(x * s, y * s); };
    auto pen = [](const QColor& c, double w, Qt::PenCapStyle cap) {
        QPen p(c, w, Qt::SolidLine, cap, Qt::MiterJoin);
        p.setMiterLimit(10);
        return p;
    };
    const QColor purple = V3Palette::purple();
    const QColor soft = V3Palette::withOpacity(purple, 0.7);

    QPainterPath lines;
    lines.moveTo(pt(2, 2));
    lines.lineTo(pt(2, 22));
    lines.moveTo(pt(2, 2));
    lines.lineTo(pt(22, 2));
    painter.strokePath(lines, pen(purple, 1.6, Qt::RoundCap));

    QPainterPath curve;
    curve.moveTo(pt(2, 28));
    curve.quadTo(pt(14, 28), pt(22, 22));
    curve.quadTo(pt(28, 14), pt(28, 2));
    painter.strokePath(curve, pen(purple, 0.9, Qt::FlatCap));

    if (topVariant) {
        QPainterPath extra;
        extra.moveTo(pt(8, 8));
        extra.quadTo(pt(16, 4), pt(28, 8));
        extra.moveTo(pt(28, 2));
        extra.lineTo(pt(34, 6));
        extra.moveTo(pt(2, 28));
        extra.lineTo(pt(6, 34));
        painter.strokePath(extra, pen(soft, 0.6, Qt::FlatCap));
        painter.setPen(Qt::NoPen);
        painter.setBrush(soft);
        painter.drawEllipse(pt(34, 6), s, s);
        painter.drawEllipse(pt(6, 34), s, s);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(purple, 0.8, Qt::FlatCap));
    painter.drawEllipse(pt(22, 22), 2.5 * s, 2.5 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(purple);
    painter.drawEllipse(pt(22, 22), 0.9 * s, 0.9 * s);
    painter.restore();
}

void PlaqueOrnament::paint(QPainter& painter, const QRectF& frame, bool topVariant)
{
    paintWithGlow(painter, frame, 0.7, 6, [&](QPainter& p) { paintDrawing(p, frame, topVariant); });
}

void PlaqueOrnament::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& layer = m_cache.layer(size(), devicePixelRatioF(), QString(), [this](QPainter& lp) {
        paint(lp, QRectF(rect()), m_topVariant);
    });
    p.drawPixmap(0, 0, layer);
}

} // namespace velmora
