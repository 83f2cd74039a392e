// The overlay widget whose pixels a surface shows, on the X server's Qt platform (whose window
// buffers are premultiplied): what Qt repaints reaches the surface, and only that.
#include "platform/fake/FakeOverlaySurface.h"
#include "shell/PresentedOverlayWidget.h"
#include "support/EventLoopWait.h"

#include <QPainter>
#include <QPaintEvent>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

class Square final : public QWidget
{
public:
    explicit Square(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }
    QColor colour = QColor(255, 0, 0);

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

quint32 premultiplied(const QColor& c)
{
    return qPremultiply(c.rgba());
}

TEST(PresentedOverlayWidget, ShowsWhatQtPaintsAndLaterOnlyWhatChanged)
{
    auto owned = std::make_unique<FakeOverlaySurface>();
    FakeOverlaySurface& surface = *owned;
    PresentedOverlayWidget widget(std::move(owned), Qt::FramelessWindowHint | Qt::Tool);
    widget.setAttribute(Qt::WA_TranslucentBackground);
    widget.setGeometry(40, 30, 200, 100);
    auto* square = new Square(&widget);
    square->setGeometry(10, 10, 20, 20);
    widget.show();
    ASSERT_TRUE(waitUntil([&] { return surface.presents() > 0; }));

    EXPECT_TRUE(surface.isShown());
    EXPECT_EQ(surface.geometry().size(), QSize(200, 100) * widget.devicePixelRatio());
    const int dpr = qRound(widget.devicePixelRatio());
    EXPECT_EQ(surface.pixel(15 * dpr, 15 * dpr), premultiplied(QColor(255, 0, 0)));
    EXPECT_EQ(surface.pixel(100 * dpr, 50 * dpr), 0u) << "outside the square stays transparent";

    // A change inside the square hands over no more than the square.
    const int before = surface.presents();
    square->colour = QColor(0, 0, 255, 128);
    square->update();
    ASSERT_TRUE(waitUntil([&] { return surface.presents() > before; }));
    EXPECT_EQ(surface.pixel(15 * dpr, 15 * dpr), premultiplied(QColor(0, 0, 255, 128)));
    QRect handed;
    for (const QRect& r : surface.lastRects())
        handed |= r;
    EXPECT_EQ(handed, QRect(10 * dpr, 10 * dpr, 20 * dpr, 20 * dpr));

    // The surface follows the widget's place and visibility.
    widget.move(60, 70);
    EXPECT_EQ(surface.geometry().topLeft(), QPoint(60, 70) * dpr);
    widget.hide();
    EXPECT_FALSE(surface.isShown());
}

} // namespace
} // namespace velmora::test
