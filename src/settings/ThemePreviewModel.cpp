#include "settings/ThemePreviewModel.h"

#include "ui_kit/SanPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmora {

PreviewRandom systemPreviewRandom()
{
    return [] { return QRandomGenerator::global()->generateDouble(); };
}

namespace ThemePreviewModel {

namespace {

constexpr double kPi = std::numbers::pi;

QColor withAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

QColor critical(double opacity)
{
    return withAlpha(SanPalette::critical(), opacity);
}

PreviewShape polyline(QList<QPointF> points, const QColor& color, double width,
                      Qt::PenJoinStyle join = Qt::RoundJoin)
{
    PreviewShape s;
    s.kind = PreviewShape::Kind::polyline;
    s.points = std::move(points);
    s.color = color;
    s.width = width;
    s.join = join;
    return s;
}

PreviewShape filled(PreviewShape::Kind kind, const QRectF& rect, const QColor& color)
{
    PreviewShape s;
    s.kind = kind;
    s.rect = rect;
    s.color = color;
    return s;
}

// A uniform number in the closed range lo ... hi.
double uniform(const PreviewRandom& random, double lo, double hi)
{
    return lo + std::clamp(random(), 0.0, 1.0) * (hi - lo);
}

// A block placed 4 ... side - 4 in, its sides drawn from minSide ... maxSide; drawn in the order
// x, y, width, height.
QRectF randomBlock(const PreviewRandom& random, QSizeF size, double minSide, double maxSide)
{
    const double x = uniform(random, 4, size.width() - 4);
    const double y = uniform(random, 4, size.height() - 4);
    const double w = uniform(random, minSide, maxSide);
    const double h = uniform(random, minSide, maxSide);
    return {x, y, w, h};
}

bool fitsRandomBlocks(QSizeF size)
{
    return size.width() >= kMinRandomCanvas && size.height() >= kMinRandomCanvas;
}

} // namespace

PreviewDisplayList build(SanSettings::ThemeKind theme, QSizeF size, const PreviewRandom& random)
{
    switch (theme) {
    case SanSettings::ThemeKind::tendril: return drawTendril(size);
    case SanSettings::ThemeKind::tentacle: return drawTentacle(size);
    case SanSettings::ThemeKind::pixel: return drawPixel(size, random);
    case SanSettings::ThemeKind::glitch: return drawGlitch(size, random);
    }
    return {};
}

PreviewDisplayList drawTendril(QSizeF size)
{
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(1.5, 1.5, -1.5, -1.5);
    const double reach = 0.5 * std::min(size.width(), size.height());
    PreviewDisplayList out;
    out.reserve(24 * 3);
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 6; ++i) {
            const double t = (i + 0.5) / 6.0;
            QPointF origin;
            QPointF direction;
            QPointF across;
            switch (k) {
            case 0: origin = {r.left() + t * r.width(), r.top()}; direction = {0, 1}; across = {1, 0}; break;
            case 1: origin = {r.right(), r.top() + t * r.height()}; direction = {-1, 0}; across = {0, 1}; break;
            case 2: origin = {r.left() + t * r.width(), r.bottom()}; direction = {0, -1}; across = {1, 0}; break;
            default: origin = {r.left(), r.top() + t * r.height()}; direction = {1, 0}; across = {0, 1}; break;
            }
            const double length = (0.7 + 0.3 * std::sin(i + 5.0 * k)) * reach;
            const double amplitude = 3.0 + 1.5 * std::cos(k + 2.0 * i);
            const double phase = i + 3.0 * k;
            QList<QPointF> points;
            points.reserve(15);
            for (int j = 0; j < 15; ++j) {
                const double u = j / 14.0;
                points << origin + direction * (length * u)
                              + across * (amplitude * u * std::sin(1.7 * kPi * u + phase));
            }
            const QPointF tip = points.constLast();
            out << polyline(points, critical(0.22), 3.0);
            out << polyline(std::move(points), critical(0.9), 1.3);
            out << filled(PreviewShape::Kind::filledEllipse, QRectF(tip.x() - 1.3, tip.y() - 1.3, 2.6, 2.6),
                          withAlpha(Qt::white, 0.85));
        }
    }
    return out;
}

PreviewDisplayList drawTentacle(QSizeF size)
{
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(1.5, 1.5, -1.5, -1.5);
    const double reach = 0.62 * std::min(size.width(), size.height());
    struct Arm
    {
        QPointF origin, direction, across;
        double lengthFactor, amplitude;
    };
    const std::array<Arm, 5> arms{{
        {{r.left() + 0.22 * r.width(), r.top()}, {0, 1}, {1, 0}, 1.0, 7},
        {{r.left() + 0.7 * r.width(), r.top()}, {0, 1}, {1, 0}, 0.85, -6},
        {{r.left() + 0.45 * r.width(), r.bottom()}, {0, -1}, {1, 0}, 1.0, -7},
        {{r.left(), r.top() + 0.5 * r.height()}, {1, 0}, {0, 1}, 0.9, 6},
        {{r.right(), r.top() + 0.6 * r.height()}, {-1, 0}, {0, 1}, 0.9, -6},
    }};
    PreviewDisplayList out;
    for (const Arm& arm : arms) {
        QList<QPointF> p;
        p.reserve(17);
        for (int j = 0; j <= 16; ++j) {
            const double u = j / 16.0;
            p << arm.origin + arm.direction * (u * arm.lengthFactor * reach)
                     + arm.across * (arm.amplitude * std::sin(0.85 * kPi * u));
        }
        out << polyline(p, critical(0.2), 8.0);
        // Segment by segment, so the body tapers from 5.5 towards 0.8.
        for (int j = 1; j <= 16; ++j) {
            const double width = std::max(5.5 * (1.0 - j / 17.0), 0.8);
            out << polyline({p[j - 1], p[j]}, critical(0.92), width, Qt::MiterJoin);
        }
        for (int k = 2; k <= 14; k += 2) {
            const double radius = std::max(1.7 * (1.0 - k / 17.0), 0.6);
            out << filled(PreviewShape::Kind::filledEllipse,
                          QRectF(p[k].x() - radius, p[k].y() - radius, 2 * radius, 2 * radius),
                          withAlpha(Qt::white, 0.5));
        }
    }
    return out;
}

PreviewDisplayList drawPixel(QSizeF size, const PreviewRandom& random)
{
    PreviewDisplayList out;
    if (!fitsRandomBlocks(size))
        return out;
    for (int n = 0; n < 60; ++n) {
        const QRectF block = randomBlock(random, size, 2, 4);
        const double opacity = uniform(random, 0.3, 0.9);
        out << filled(PreviewShape::Kind::filledRect, block, critical(opacity));
    }
    return out;
}

PreviewDisplayList drawGlitch(QSizeF size, const PreviewRandom& random)
{
    const QColor cyan(5, 217, 242);
    const QColor magenta(242, 45, 142);
    const QColor violet(166, 89, 217);
    PreviewDisplayList out;
    const QRectF frame = QRectF(QPointF(0, 0), size).adjusted(8, 8, -8, -8);
    if (frame.width() > 0 && frame.height() > 0) {
        for (const QPointF offset : {QPointF(2, 1), QPointF(-2, -1.5), QPointF(1, -2)}) {
            PreviewShape s = filled(PreviewShape::Kind::roundedOutline, frame.translated(offset),
                                    withAlpha(offset.x() > 0 ? cyan : magenta, 0.6));
            s.width = 1;
            s.radius = 4;
            out << s;
        }
    }
    if (!fitsRandomBlocks(size))
        return out;
    const std::array<QColor, 4> colors{cyan, magenta, QColor(Qt::white), violet};
    for (int n = 0; n < 8; ++n) {
        const QRectF block = randomBlock(random, size, 3, 8);
        const auto pick = std::min<std::size_t>(std::size_t(uniform(random, 0, 4)), colors.size() - 1);
        out << filled(PreviewShape::Kind::filledRect, block, withAlpha(colors[pick], 0.7));
    }
    return out;
}

void paint(QPainter& painter, const PreviewDisplayList& shapes)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PreviewShape& s : shapes) {
        switch (s.kind) {
        case PreviewShape::Kind::polyline:
            painter.setPen(QPen(s.color, s.width, Qt::SolidLine, s.cap, s.join));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(s.points.constData(), int(s.points.size()));
            break;
        case PreviewShape::Kind::filledEllipse:
            painter.setPen(Qt::NoPen);
            painter.setBrush(s.color);
            painter.drawEllipse(s.rect);
            break;
        case PreviewShape::Kind::filledRect:
            painter.fillRect(s.rect, s.color);
            break;
        case PreviewShape::Kind::roundedOutline:
            painter.setPen(QPen(s.color, s.width));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(s.rect, s.radius, s.radius);
            break;
        }
    }
    painter.restore();
}

} // namespace ThemePreviewModel
} // namespace velmora
