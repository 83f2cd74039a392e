// An overlay surface above the desktop on a real X server, its frames drawn straight into the
// pixels the server reads: what is handed over shows, later frames show over earlier ones, and
// after the window hid or changed size new pixels take over (or, for a surface that keeps them
// while hidden, the same ones cleared).
#include "platform/linux/X11OverlaySurface.h"
#include "platform/linux/XcbConnection.h"
#include "support/EventLoopWait.h"
#include "support/ScreenPixels.h"
#include "support/ServerGrab.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>

namespace velmora::test {
namespace {

constexpr QRect kPlace(100, 120, 64, 48);

// The surface's pixels as a picture to draw into (valid while `buffer` is held).
QImage pictureOf(const OverlaySurface::FrameBuffer& buffer)
{
    return QImage(buffer.pixels.get(), buffer.size.width(), buffer.size.height(), buffer.bytesPerLine,
                  QImage::Format_ARGB32_Premultiplied);
}

// Draws `rect` of `picture` in one colour.
void paint(QImage& picture, const QRect& rect, QRgb colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int xx = rect.left(); xx <= rect.right(); ++xx)
            picture.setPixel(xx, y, colour);
}

// Waits until the screen shows `colour` (opaque) all over `rect` of the surface at `place`.
bool screenShows(const XcbConnection& x, const QRect& place, const QRect& rect, QRgb colour)
{
    return waitUntil([&] {
        const QImage screen = screenArea(x, rect.translated(place.topLeft()));
        if (screen.isNull())
            return false;
        for (int y = 0; y < screen.height(); ++y)
            for (int xx = 0; xx < screen.width(); ++xx)
                if ((screen.pixel(xx, y) & 0xffffff) != (colour & 0xffffff))
                    return false;
        return true;
    });
}

TEST(X11OverlaySurface, FramesDrawnIntoItsOwnPixelsShowWithoutACopy)
{
    const XcbConnection x{QByteArray()};
    ASSERT_TRUE(x.isUsable());
    std::unique_ptr<X11OverlaySurface> surface = X11OverlaySurface::create(QByteArray(), kPlace);
    ASSERT_NE(surface, nullptr);
    surface->show();

    OverlaySurface::FrameBuffer buffer = surface->frameBuffer();
    ASSERT_TRUE(buffer.pixels);
    ASSERT_EQ(buffer.size, kPlace.size());
    QImage picture = pictureOf(buffer);
    EXPECT_EQ(picture.pixel(10, 10), 0u) << "new pixels are transparent";

    // Two frames: the second hands over only its own rectangle; the first stays on screen.
    const QRect red(4, 4, 20, 16), blue(30, 20, 24, 20);
    paint(picture, red, 0xffff0000);
    const std::array<QRect, 1> first{red};
    surface->present(picture.constBits(), picture.bytesPerLine(), first);
    EXPECT_TRUE(screenShows(x, kPlace, red, 0xffff0000));

    buffer = surface->frameBuffer();
    ASSERT_EQ(buffer.pixels.get(), picture.constBits()) << "the same pixels until the window hides";
    paint(picture, blue, 0xff0000ff);
    const std::array<QRect, 1> second{blue};
    surface->present(picture.constBits(), picture.bytesPerLine(), second);
    EXPECT_TRUE(screenShows(x, kPlace, blue, 0xff0000ff));
    EXPECT_TRUE(screenShows(x, kPlace, red, 0xffff0000));

    // Hidden and shown again, and then larger: new, transparent pixels each time, while the
    // ones held from before stay readable.
    const uchar* before = buffer.pixels.get();
    surface->hide();
    surface->show();
    OverlaySurface::FrameBuffer again = surface->frameBuffer();
    ASSERT_TRUE(again.pixels);
    EXPECT_NE(again.pixels.get(), before);
    EXPECT_EQ(pictureOf(again).pixel(10, 10), 0u);
    EXPECT_EQ(picture.pixel(10, 10), 0xffff0000u);
    const QRect larger(kPlace.topLeft(), QSize(80, 60));
    surface->setGeometry(larger);
    OverlaySurface::FrameBuffer resized = surface->frameBuffer();
    ASSERT_TRUE(resized.pixels);
    EXPECT_EQ(resized.size, larger.size());
    QImage grown = pictureOf(resized);
    grown.fill(0xff00ff00);
    const std::array<QRect, 1> whole{grown.rect()};
    surface->present(grown.constBits(), grown.bytesPerLine(), whole);
    EXPECT_TRUE(screenShows(x, larger, grown.rect(), 0xff00ff00));

    // Pixels drawn elsewhere are still copied over.
    QImage elsewhere(larger.size(), QImage::Format_ARGB32_Premultiplied);
    elsewhere.fill(0xffffff00);
    surface->present(elsewhere.constBits(), elsewhere.bytesPerLine(), whole);
    EXPECT_TRUE(screenShows(x, larger, elsewhere.rect(), 0xffffff00));
}

// A window that shrinks and grows again within its largest size (the main window's square
// scrolled half out of view) keeps its picture, handed out cleared at each new size; only a
// size beyond it brings new pixels.
TEST(X11OverlaySurface, SmallerSizesReuseTheLargestPictureCleared)
{
    const XcbConnection x{QByteArray()};
    ASSERT_TRUE(x.isUsable());
    std::unique_ptr<X11OverlaySurface> surface = X11OverlaySurface::create(QByteArray(), kPlace);
    ASSERT_NE(surface, nullptr);
    surface->show();
    const auto frame = [&](const QSize& size, QRgb colour) {
        surface->setGeometry(QRect(kPlace.topLeft(), size));
        OverlaySurface::FrameBuffer buffer = surface->frameBuffer();
        EXPECT_EQ(buffer.size, size);
        QImage picture = pictureOf(buffer);
        for (int y = 0; y < picture.height(); ++y)
            for (int xx = 0; xx < picture.width(); ++xx)
                if (picture.pixel(xx, y) != 0u) {
                    ADD_FAILURE() << "handed out with an old pixel at " << xx << "," << y << " for " << size.width()
                                  << "x" << size.height();
                    return buffer.pixels.get();
                }
        picture.fill(colour);
        const std::array<QRect, 1> whole{picture.rect()};
        surface->present(picture.constBits(), picture.bytesPerLine(), whole);
        EXPECT_TRUE(screenShows(x, QRect(kPlace.topLeft(), size), picture.rect(), colour));
        return buffer.pixels.get();
    };

    const uchar* largest = frame(kPlace.size(), 0xffff0000);
    EXPECT_EQ(frame(QSize(40, 30), 0xff0000ff), largest);
    EXPECT_EQ(frame(QSize(64, 20), 0xff00ff00), largest);
    EXPECT_EQ(frame(kPlace.size(), 0xffffff00), largest);
    EXPECT_NE(frame(QSize(80, 60), 0xffff00ff), largest) << "a larger size needs more pixels";
}

// Shared memory is asked for without waiting on a server another client holds grabbed: the
// surface goes on without it meanwhile and gets it once the server answers again.
TEST(X11OverlaySurface, NewPixelsAreAskedForWithoutWaitingForAGrabbedServer)
{
    const XcbConnection x{QByteArray()};
    ASSERT_TRUE(x.isUsable());
    std::unique_ptr<X11OverlaySurface> surface = X11OverlaySurface::create(QByteArray(), kPlace);
    ASSERT_NE(surface, nullptr);
    surface->show();
    {
        ServerGrab grab(QByteArray(qgetenv("DISPLAY")));
        surface->setGeometry(QRect(kPlace.topLeft(), QSize(80, 60)));
        const OverlaySurface::FrameBuffer during = surface->frameBuffer();
        EXPECT_FALSE(grab.released()) << "the surface waited for the grab to end";
        EXPECT_FALSE(during.pixels);
    }
    const OverlaySurface::FrameBuffer after = surface->frameBuffer();
    ASSERT_TRUE(after.pixels) << "asked again once the server answers";
    EXPECT_EQ(after.size, QSize(80, 60));
}

// A surface shown again and again keeps its pixels while hidden: once nobody holds them, they
// come back wholly cleared, what was drawn but never handed over included, and nothing of the
// earlier showing reaches the screen; pixels still held elsewhere stay as they are, and new ones
// take over.
TEST(X11OverlaySurface, KeptPixelsComeBackClearedWhenNobodyHoldsThem)
{
    const XcbConnection x{QByteArray()};
    ASSERT_TRUE(x.isUsable());
    std::unique_ptr<X11OverlaySurface> surface = X11OverlaySurface::create(QByteArray(), kPlace);
    ASSERT_NE(surface, nullptr);
    surface->setKeepsPixelsWhileHidden(true);
    surface->show();

    // Green is drawn into the picture but never handed over.
    const QRect red(4, 4, 20, 16), blue(30, 20, 24, 20), green(40, 2, 12, 8);
    const uchar* first = nullptr;
    {
        OverlaySurface::FrameBuffer buffer = surface->frameBuffer();
        ASSERT_TRUE(buffer.pixels);
        first = buffer.pixels.get();
        QImage picture = pictureOf(buffer);
        paint(picture, red, 0xffff0000);
        paint(picture, green, 0xff00ff00);
        const std::array<QRect, 1> rects{red};
        surface->present(picture.constBits(), picture.bytesPerLine(), rects);
        EXPECT_TRUE(screenShows(x, kPlace, red, 0xffff0000));
        surface->hide();
    }

    surface->show();
    OverlaySurface::FrameBuffer again = surface->frameBuffer();
    ASSERT_TRUE(again.pixels);
    EXPECT_EQ(again.pixels.get(), first) << "the same pixels, kept while hidden";
    QImage picture = pictureOf(again);
    for (const QPoint p : {red.topLeft(), red.center(), red.bottomRight(), blue.center(), green.center(), QPoint(60, 44)})
        EXPECT_EQ(picture.pixel(p), 0u) << "cleared at " << p.x() << "," << p.y();
    paint(picture, blue, 0xff0000ff);
    const std::array<QRect, 2> rects{blue, red};
    surface->present(picture.constBits(), picture.bytesPerLine(), rects);
    EXPECT_TRUE(screenShows(x, kPlace, blue, 0xff0000ff));
    EXPECT_TRUE(waitUntil([&] {
        const QImage screen = screenArea(x, red.translated(kPlace.topLeft()));
        return !screen.isNull() && (screen.pixel(red.width() / 2, red.height() / 2) & 0xffffff) != 0xff0000;
    })) << "the earlier showing's red is gone from the screen";

    // Still held when the surface shows again: they stay as they are, new pixels take over.
    surface->hide();
    surface->show();
    OverlaySurface::FrameBuffer fresh = surface->frameBuffer();
    ASSERT_TRUE(fresh.pixels);
    EXPECT_NE(fresh.pixels.get(), again.pixels.get());
    EXPECT_EQ(pictureOf(fresh).pixel(blue.center()), 0u);
    EXPECT_EQ(picture.pixel(blue.center()), 0xff0000ffu);
}

} // namespace
} // namespace velmora::test
