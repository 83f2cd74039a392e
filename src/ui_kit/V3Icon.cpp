#include "ui_kit/V3Icon.h"

#include "ui_kit/V3Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

V3Icon::V3Icon(Glyph glyph, double size, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_size(std::isfinite(size) ? std::clamp(size, 0.0, 1024.0) : 0.0)
{
}

void V3Icon::setIconSize(double size)
{
    size = std::isfinite(size) ? std::clamp(size, 0.0, 1024.0) : 0.0;
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

QSize V3Icon::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(m_size));
    return {edge, edge};
}

void V3Icon::drawGlyph(QPainter& painter, Glyph glyph, const QRectF& r)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = V3Palette::purpleLight();
    auto pt = [&](double x, double y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); };
    auto rect = [&](double x, double y, double w, double h) { return QRectF(pt(x, y), QSizeF(w * r.width(), h * r.height())); };
    auto strokePen = [&](double width, Qt::PenCapStyle cap = Qt::FlatCap, Qt::PenJoinStyle join = Qt::MiterJoin) {
        return QPen(color, width, Qt::SolidLine, cap, join);
    };
    auto polygon = [&](std::initializer_list<std::pair<double, double>> points, bool closed) {
        QPainterPath path;
        bool first = true;
        for (const auto& [x, y] : points) {
            if (first)
                path.moveTo(pt(x, y));
            else
                path.lineTo(pt(x, y));
            first = false;
        }
        if (closed)
            path.closeSubpath();
        return path;
    };
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Eye: {
        painter.setPen(strokePen(1.2));
        painter.drawEllipse(rect(0.16, 0.16, 0.68, 0.68));
        QPainterPath arcs;
        arcs.moveTo(pt(0.36, 0.36));
        arcs.quadTo(pt(0.5, 0.28), pt(0.62, 0.36));
        arcs.moveTo(pt(0.36, 0.62));
        arcs.quadTo(pt(0.5, 0.72), pt(0.62, 0.62));
        painter.strokePath(arcs, strokePen(0.9));
        break;
    }
    case Glyph::WaveCurve:
        painter.strokePath(polygon({{0.1, 0.78}, {0.34, 0.5}, {0.54, 0.66}, {0.88, 0.24}}, false),
                           strokePen(1.4, Qt::RoundCap, Qt::RoundJoin));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(rect(0.83, 0.18, 0.1, 0.1));
        break;
    case Glyph::Hexagon:
        painter.strokePath(polygon({{0.5, 0.12}, {0.88, 0.34}, {0.88, 0.66}, {0.5, 0.88}, {0.12, 0.66}, {0.12, 0.34}}, true),
                           strokePen(1.2));
        break;
    case Glyph::DotRing:
        painter.setPen(strokePen(1.2));
        painter.drawEllipse(rect(0.18, 0.18, 0.64, 0.64));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(rect(0.4, 0.4, 0.2, 0.2));
        break;
    case Glyph::Star:
        painter.strokePath(polygon({{0.5, 0.12}, {0.59, 0.36}, {0.84, 0.36}, {0.64, 0.52}, {0.72, 0.78}, {0.5, 0.62},
                                    {0.28, 0.78}, {0.36, 0.52}, {0.16, 0.36}, {0.41, 0.36}},
                                   true),
                           strokePen(1.2));
        break;
    case Glyph::Clock:
        painter.setPen(strokePen(1.1));
        painter.drawEllipse(rect(0.14, 0.14, 0.72, 0.72));
        {
            QPainterPath hands;
            hands.moveTo(pt(0.5, 0.5));
            hands.lineTo(pt(0.5, 0.26));
            hands.moveTo(pt(0.5, 0.5));
            hands.lineTo(pt(0.7, 0.62));
            painter.strokePath(hands, strokePen(1.1, Qt::RoundCap));
        }
        break;
    case Glyph::Settings: {
        painter.setPen(strokePen(1.2));
        painter.drawEllipse(rect(0.36, 0.36, 0.28, 0.28));
        QPainterPath spokes;
        const QPointF c = pt(0.5, 0.5);
        for (int k = 0; k < 8; ++k) {
            const double a = k * std::numbers::pi / 4;
            const QPointF d(std::cos(a), std::sin(a));
            spokes.moveTo(c + d * 0.4 * r.width());
            spokes.lineTo(c + d * 0.48 * r.width());
        }
        painter.strokePath(spokes, strokePen(1));
        break;
    }
    case Glyph::Calendar: {
        QPainterPath box;
        box.addRoundedRect(rect(0.12, 0.2, 0.76, 0.66), 2, 2);
        painter.strokePath(box, strokePen(1.1));
        painter.strokePath(polygon({{0.12, 0.36}, {0.88, 0.36}}, false), strokePen(1));
        break;
    }
    }
    painter.restore();
}

void V3Icon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(QRectF(rect()).center() - QPointF(m_size / 2, m_size / 2), QSizeF(m_size, m_size));
    drawGlyph(p, m_glyph, r);
}

} // namespace velmora
