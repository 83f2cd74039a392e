#include "ui_kit/V3Palette.h"

#include <algorithm>
#include <cmath>

namespace velmora::V3Palette {

namespace {

QColor rgba(int r, int g, int b, double opacity = 1.0)
{
    QColor c(r, g, b);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

} // namespace

QColor bg0() { return rgba(5, 2, 8); }
QColor bg1() { return rgba(10, 6, 18); }
QColor bg2() { return rgba(18, 8, 34); }
QColor cardTop() { return rgba(34, 18, 62, 0.85); }
QColor cardMid() { return rgba(20, 10, 38, 0.92); }
QColor cardBottom() { return rgba(14, 6, 28, 0.95); }
QColor bgVoid() { return rgba(2, 1, 10); }
QColor purpleLight() { return rgba(200, 158, 255); }
QColor purple() { return rgba(168, 116, 255); }
QColor purpleMid() { return rgba(139, 91, 214); }
QColor purpleDeep() { return rgba(126, 77, 189); }
QColor purpleDim() { return rgba(91, 58, 140); }
QColor purpleFaint() { return rgba(168, 116, 255, 0.1); }
QColor purpleLine() { return rgba(168, 116, 255, 0.25); }
QColor ink() { return rgba(245, 237, 255); }
QColor inkSoft() { return rgba(184, 156, 214); }
QColor inkMuted() { return rgba(106, 86, 131); }
QColor inkFaint() { return rgba(70, 58, 94); }
QColor gold() { return rgba(240, 198, 116); }
QColor danger() { return rgba(232, 92, 92); }
QColor teal() { return rgba(92, 232, 197); }
QColor cyan() { return rgba(125, 249, 255); }

QColor withOpacity(QColor color, double opacity)
{
    const double o = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
    color.setAlphaF(static_cast<float>(color.alphaF() * o));
    return color;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QGradientStops evenStops(std::initializer_list<QColor> colors)
{
    QGradientStops stops;
    const qsizetype n = static_cast<qsizetype>(colors.size());
    qsizetype i = 0;
    for (const QColor& c : colors) {
        stops.append({n > 1 ? double(i) / double(n - 1) : 0.0, c});
        ++i;
    }
    return stops;
}

QGradientStops cardGradient() { return evenStops({cardTop(), cardBottom()}); }
QGradientStops accentGradient() { return evenStops({purpleDeep(), purple(), purpleLight()}); }
QGradientStops tealGradient() { return evenStops({purpleDeep(), teal()}); }
QGradientStops curveFillGradient() { return {{0.0, withOpacity(purple(), 0.4)}, {1.0, withOpacity(purple(), 0.0)}}; }
QGradientStops curveStrokeGradient() { return evenStops({teal(), purpleLight(), purple()}); }
QGradientStops liquidGradient()
{
    return {{0.0, withOpacity(purpleLight(), 0.95)}, {0.55, withOpacity(purple(), 0.95)}, {1.0, rgba(91, 45, 176)}};
}

QLinearGradient topToBottom(const QRectF& rect, const QGradientStops& stops)
{
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setStops(stops);
    return g;
}

QLinearGradient leadingToTrailing(const QRectF& rect, const QGradientStops& stops)
{
    QLinearGradient g(rect.topLeft(), rect.topRight());
    g.setStops(stops);
    return g;
}

} // namespace velmora::V3Palette
