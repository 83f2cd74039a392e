// The overlay widget whose pixels a surface shows, on the X server's Qt platform (whose window
// buffers are premultiplied): what Qt repaints reaches the surface, and only that.
#include "platform/fake/FakeOverlaySurface.h"
#include "shell/PresentedOverlayWidget.h"
#include "support/EventLoopWait.h"

#include <QCoreApplication>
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

// A translucent overlay window at 40, 30, 200 x 100 on a fake surface.
struct FakeOverlay
{
    FakeOverlay()
    {
        widget.setAttribute(Qt::WA_TranslucentBackground);
        widget.setGeometry(40, 30, 200, 100);
    }
    std::unique_ptr<FakeOverlaySurface> owned = std::make_unique<FakeOverlaySurface>();
    FakeOverlaySurface& surface = *owned;
    PresentedOverlayWidget widget{std::move(owned), Qt::FramelessWindowHint | Qt::Tool};
};

TEST(PresentedOverlayWidget, ShowsWhatQtPaintsAndLaterOnlyWhatChanged)
{
    FakeOverlay overlay;
    FakeOverlaySurface& surface = overlay.surface;
    PresentedOverlayWidget& widget = overlay.widget;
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

class PaintCounter final : public QWidget
{
public:
    explicit PaintCounter(QWidget* parent) : QWidget(parent) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), QColor(0, 255, 0));
    }
};

// Content that hands its pixels to the surface itself is never painted by Qt, not even when the
// window is shown; once it stops doing so, Qt paints and presents the whole window again.
TEST(PresentedOverlayWidget, LeavesContentThatPresentsItselfUnpainted)
{
    FakeOverlay overlay;
    FakeOverlaySurface& surface = overlay.surface;
    PresentedOverlayWidget& widget = overlay.widget;
    auto* content = new PaintCounter(&widget);
    content->setGeometry(0, 0, 200, 100);
    widget.setContentPresentsItself(true);
    widget.show();
    content->update();
    // Events posted after the show's repaint request are handled after it.
    bool reached = false;
    QMetaObject::invokeMethod(&widget, [&reached] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return reached; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(surface.isShown());
    EXPECT_EQ(content->paints, 0);
    EXPECT_EQ(surface.presents(), 0);

    widget.setContentPresentsItself(false);
    ASSERT_TRUE(waitUntil([&] { return surface.presents() > 0; }));
    EXPECT_GT(content->paints, 0);
    const int dpr = qRound(widget.devicePixelRatio());
    EXPECT_EQ(surface.pixel(100 * dpr, 50 * dpr), premultiplied(QColor(0, 255, 0)));
}

} // namespace
} // namespace velmora::test
