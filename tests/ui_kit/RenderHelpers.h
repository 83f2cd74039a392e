#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <functional>

namespace velmora::test {

// A transparent image of a logical size at a device pixel ratio.
inline QImage blankImage(QSize logical, qreal dpr)
{
    QImage image(QSize(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// What `draw` paints on a transparent image of that logical size and ratio.
inline QImage paintImage(QSize logical, qreal dpr, const std::function<void(QPainter&)>& draw)
{
    QImage image = blankImage(logical, dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return image;
}

// A widget rendered at its current size.
inline QImage renderWidget(QWidget& widget, qreal dpr = 1)
{
    QImage image = blankImage(widget.size(), dpr);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixel under a logical point (the device pixel at its top-left), un-premultiplied.
inline QColor at(const QImage& image, double x, double y)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(x * dpr)), int(std::floor(y * dpr)));
}

// The colour `top` composited over `bottom` (source-over), both with their own opacity.
inline QColor over(const QColor& top, const QColor& bottom)
{
    const double ta = top.alphaF(), ba = bottom.alphaF();
    const double a = ta + ba * (1 - ta);
    if (a <= 0)
        return QColor(0, 0, 0, 0);
    auto ch = [&](double t, double b) { return (t * ta + b * ba * (1 - ta)) / a; };
    return QColor::fromRgbF(float(ch(top.redF(), bottom.redF())), float(ch(top.greenF(), bottom.greenF())),
                            float(ch(top.blueF(), bottom.blueF())), float(a));
}

// True when every channel (alpha included) lies within `tolerance` of the expected colour.
inline bool near(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

} // namespace velmora::test

// Prints colours in assertion messages.
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", " << c.alpha() << ")";
}
