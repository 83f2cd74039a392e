#pragma once

#include <QObject>
#include <QRectF>
#include <QRegion>

class QWidget;

namespace velmora::detail {

// Cuts an opaque top-level window to a rounded rectangle with a shape of the window system: the
// way to round a window's corners on a desktop without a compositing manager, where its clear
// pixels would be drawn black. The shape is given in the window system's own pixels (a widget
// mask is made of whole logical pixels, which a pixel ratio of 1.5 or 2 turns into coarse steps
// beside the card's smooth edge), before the window is mapped and again when it changes screen.
class RoundedWindowShape final : public QObject
{
    Q_OBJECT

public:
    // `rect` and `radius` in the window's logical pixels.
    RoundedWindowShape(QWidget& window, const QRectF& rect, double radius);

    // The window's device pixels the shape keeps at the window's present pixel ratio.
    QRegion pixels() const;

    // The pixels whose centres lie inside the rectangle `rect` with corners of radius `radius`,
    // both in device pixels: a pixel is kept when the rounded rectangle covers about half of it
    // or more. Nothing for a rectangle that is empty or not finite.
    static QRegion pixelsInside(const QRectF& rect, double radius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget& m_window;
    const QRectF m_rect;
    const double m_radius;
};

} // namespace velmora::detail
