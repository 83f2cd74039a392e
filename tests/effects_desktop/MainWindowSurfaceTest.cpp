// The SAN card's orb and eye frames on a real X server, shown through a child window of the
// window they belong to: the screen shows what the window itself would, the child takes no
// pointer input, and it goes before the window's native window can.
#include "dashboard/CenterEyeRig.h"
#include "dashboard/SanCardView.h"
#include "dashboard/V3SanOrbView.h"
#include "dashboard/detail/FramePresenter.h"
#include "platform/linux/X11OverlayHints.h"
#include "platform/linux/X11OverlaySurface.h"
#include "platform/linux/XcbConnection.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "support/ScreenPixels.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace velmora::test {
namespace {

// The one child window Qt did not make: the surface.
xcb_window_t surfaceWindow(const XcbConnection& x, xcb_window_t parent)
{
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), parent), nullptr));
    if (!tree || xcb_query_tree_children_length(tree.get()) != 1)
        return XCB_WINDOW_NONE;
    return xcb_query_tree_children(tree.get())[0];
}

// Where a window's top-left pixel is on the screen.
QPoint onScreen(const XcbConnection& x, xcb_window_t window)
{
    XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        x.get(), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0), nullptr));
    return at ? QPoint(at->dst_x, at->dst_y) : QPoint(-1, -1);
}

bool exists(const XcbConnection& x, xcb_window_t window)
{
    return XcbReply<xcb_get_window_attributes_reply_t>(
               xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window), nullptr))
           != nullptr;
}

// Pixels whose colour differs by more than a rounding step in any channel.
int differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
                     || std::abs(qBlue(p) - qBlue(q)) > 2;
        }
    return count;
}

class MainWindowSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.isUsable());
        window.setWindowTitle(QStringLiteral("Velmora"));
        window.resize(520, 540);
        card = new SanCardView(eyeRig.services(), &window);
        card->setGeometry(20, 10, 480, 520);
        card->setOrbSize(150);
        card->setSan(40);
        card->orb()->setTimeSource([this] { return orbTime; });
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed() && card->eye()->isAnimating(); }));
    }

    void useSurfaces()
    {
        card->setSurfaceFactory([](quint32 parent, const QRect& pixels) -> std::unique_ptr<OverlaySurface> {
            return X11OverlaySurface::createChild(QByteArray(), parent, pixels);
        });
    }

    // Frames of the eye and the orb until the surface shows them.
    void showFrames()
    {
        eyeRig.run(*card->eye(), 0.3);
        orbTime += 0.3;
        ASSERT_TRUE(waitUntil([&] { return card->framePresenter()->isShown(); }));
    }

    // Waits until the screen under the surface shows the window's own picture of the same
    // place (the X server draws what it was handed in its own time).
    void expectScreenShowsTheWindow(const QString& picture)
    {
        const xcb_window_t child = surfaceWindow(x, xcb_window_t(window.winId()));
        ASSERT_NE(child, xcb_window_t(XCB_WINDOW_NONE)) << "the surface is a child of the window";
        expectScreenShows(card->framePresenter()->shownArea(), onScreen(x, child), picture);
    }

    // The same for `area` of the window shown at `screenAt`.
    void expectScreenShows(const QRect& area, const QPoint& screenAt, const QString& picture)
    {
        const qreal dpr = window.devicePixelRatioF();
        QImage screen, own;
        const bool same = waitUntil([&] {
            QCoreApplication::sendPostedEvents();
            own = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
            screen = screenArea(x, QRect(screenAt, area.size() * dpr));
            return !screen.isNull() && differing(screen, own) <= screen.width() * screen.height() / 1000;
        });
        // The screen beside the window's own picture.
        QImage both(screen.width() + own.width(), std::max(screen.height(), own.height()), QImage::Format_RGB32);
        both.fill(Qt::black);
        {
            QPainter p(&both);
            p.drawImage(0, 0, screen);
            p.drawImage(screen.width(), 0, own);
        }
        saveGalleryPicture(both, picture);
        EXPECT_TRUE(same) << differing(screen, own) << " of " << screen.width() * screen.height()
                          << " pixels on the screen unlike the window's own picture";
    }

    XcbConnection x{QByteArray()};
    CenterEyeRig eyeRig;
    QWidget window;
    SanCardView* card = nullptr;
    double orbTime = 10;
};

TEST_F(MainWindowSurfaceTest, ScreenShowsTheWindowsOwnPictureAndTheSurfaceGoesFirst)
{
    // Through Qt's own repaints the screen shows the window's own picture: the reference.
    const QRect eye = card->eye()->geometry().translated(card->mapTo(&window, QPoint(0, 0)));
    eyeRig.run(*card->eye(), 0.3);
    expectScreenShows(eye, onScreen(x, xcb_window_t(window.winId())) + eye.topLeft() * window.devicePixelRatioF(),
                      QStringLiteral("main-window-surface-screen-through-qt.png"));

    useSurfaces();
    showFrames();
    const xcb_window_t child = surfaceWindow(x, xcb_window_t(window.winId()));
    ASSERT_NE(child, xcb_window_t(XCB_WINDOW_NONE));
    EXPECT_TRUE(X11OverlayHints().hasEmptyInputShape(child)) << "the pointer reaches the window under it";
    expectScreenShowsTheWindow(QStringLiteral("main-window-surface-screen.png"));

    // More frames, then the same again.
    for (int i = 0; i < 3; ++i)
        showFrames();
    expectScreenShowsTheWindow(QStringLiteral("main-window-surface-screen-later.png"));

    // Hidden, the window may let its native window go: the surface's window is gone already.
    window.hide();
    EXPECT_TRUE(waitUntil([&] { return !exists(x, child); }));
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    showFrames();
    expectScreenShowsTheWindow(QStringLiteral("main-window-surface-screen-again.png"));
}

// Without a compositor, a window that covered part of the surface and goes leaves that part to
// be drawn again: the screen shows the window's own picture there again, also where no frame
// changed anything.
TEST_F(MainWindowSurfaceTest, UncoveredPartShowsAgainWithTheNextFrame)
{
    useSurfaces();
    showFrames();
    expectScreenShowsTheWindow(QStringLiteral("main-window-surface-screen-before-cover.png"));
    const xcb_window_t child = surfaceWindow(x, xcb_window_t(window.winId()));
    ASSERT_NE(child, xcb_window_t(XCB_WINDOW_NONE));

    // A white window of another client over the square's top-left corner, away from the orb's
    // waves, then gone again.
    const QPoint corner = onScreen(x, child);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
    const xcb_window_t cover = xcb_generate_id(x.get());
    const uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, cover, x.root(), qint16(corner.x()), qint16(corner.y()), 60, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                      values);
    xcb_map_window(x.get(), cover);
    xcb_flush(x.get());
    ASSERT_TRUE(waitUntil([&] {
        const QImage covered = screenArea(x, QRect(corner, QSize(60, 60)));
        return !covered.isNull() && covered.pixelColor(30, 30) == QColor(Qt::white);
    }));
    xcb_destroy_window(x.get(), cover);
    xcb_flush(x.get());
    // Only the orb's waves move on.
    const int bands = card->orb()->bandRenders();
    orbTime += 0.3;
    ASSERT_TRUE(waitUntil([&] { return card->orb()->bandRenders() > bands; }));
    expectScreenShowsTheWindow(QStringLiteral("main-window-surface-screen-uncovered.png"));
}

} // namespace
} // namespace velmora::test
