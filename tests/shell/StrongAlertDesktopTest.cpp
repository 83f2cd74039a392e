// The strong alert on a real X server with openbox, at the device pixel ratio given as --scale=R
// (1, 1.5 or 2), over a desktop of one known colour. With no compositing manager the window is
// cut to the card's rounded corners: beside each corner the desktop shows, not black, and the
// card keeps its own colours. When a compositing manager starts while the alert is up, the alert
// turns see-through again (a window with alpha, uncut, with the room for its shadow around the
// card) and when it stops the alert is cut again; it is one unanswered alert throughout, its card
// where it was. The screen around the cut window, and the composited window, go to
// <build>/gallery/.
// Exit 77: a tool is missing (outside CI only).
#include "core/CoordinatorFixture.h"
#include "core/SanCoordinatorTestAccess.h"
#include "platform/linux/X11CompositorSource.h"
#include "platform/linux/XcbConnection.h"
#include "shell/AlertAnswerButton.h"
#include "shell/StrongAlertController.h"
#include "shell/StrongAlertView.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "support/ScaleArgument.h"
#include "support/ScreenPixels.h"
#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <QApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cmath>

namespace velmora::test {
namespace {

XServerFixture* g_x = nullptr;
double g_scale = 1;

// Far from every colour of the card and from black.
constexpr QRgb kDesktop = 0x2e8b57;

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString rgb(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

// The desktop in one colour: the root window's own background, and the picture a compositing
// manager draws the desktop from (_XROOTPMAP_ID). The connection that made the picture must stay
// open while it is used.
void paintDesktop(const XcbConnection& x, XTestClient& client, QRgb colour)
{
    xcb_connection_t* c = x.get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t tile = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, tile, x.root(), 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t pixel = colour & 0xffffff; // a 24-bit true-colour screen
    xcb_create_gc(c, gc, tile, XCB_GC_FOREGROUND, &pixel);
    const xcb_rectangle_t all{0, 0, 1, 1};
    xcb_poly_fill_rectangle(c, tile, gc, 1, &all);
    xcb_free_gc(c, gc);
    xcb_change_window_attributes(c, x.root(), XCB_CW_BACK_PIXMAP, &tile);
    xcb_clear_area(c, 0, x.root(), 0, 0, 0, 0);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, x.root(), client.atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32, 1,
                        &tile);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // done before the test looks
}

// What the X server holds for a window: its depth (32 = with alpha) and whether it is shaped.
struct ServerWindow
{
    int depth = 0;
    bool shaped = false;
};

ServerWindow serverWindow(const XcbConnection& x, xcb_window_t w)
{
    xcb_connection_t* c = x.get();
    ServerWindow result;
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    if (geometry)
        result.depth = geometry->depth;
    const XcbReply<xcb_shape_query_extents_reply_t> extents(
        xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, w), nullptr));
    result.shaped = extents && extents->bounding_shaped;
    return result;
}

// Pixels near one corner of the card, as offsets from the card's top-left device pixel, mirrored
// for the other corners. The corner's circle has its centre `radius` in from both edges.
struct CornerProbes
{
    QPoint corner;  // the card's square corner: outside the rounded card
    QPoint outside; // on the diagonal, 1.5 device pixels beyond the rounded edge
    QPoint inside;  // on the diagonal, half the radius inside the rounded edge
};

CornerProbes topLeftProbes(double radius)
{
    const auto along = [radius](double distance) {
        const int p = int(std::floor(radius - distance / std::sqrt(2.0)));
        return QPoint(p, p);
    };
    return {QPoint(0, 0), along(radius + 1.5), along(radius / 2)};
}

// The four mirror images of `p` (top-left, top-right, bottom-left, bottom-right) in a card of `size`.
QList<QPoint> mirrored(QPoint p, QSize size)
{
    const int right = size.width() - 1 - p.x();
    const int bottom = size.height() - 1 - p.y();
    return {p, QPoint(right, p.y()), QPoint(p.x(), bottom), QPoint(right, bottom)};
}

class StrongAlertDesktopTest : public CoordinatorFixture
{
protected:
    void SetUp() override
    {
        CoordinatorFixture::SetUp();
        ASSERT_TRUE(client.usable() && screen.isUsable());
        paintDesktop(screen, client, kDesktop);
        // The pointer away from the card, so that no answer lights up.
        g_x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        make();
    }

    void TearDown() override
    {
        controller.prepareForQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The alert windows on screen: the user sees exactly one.
    static int visibleAlerts()
    {
        int visible = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            visible += qobject_cast<StrongAlertView*>(w) && w->isVisible();
        return visible;
    }

    // Waits until the controller shows a window of the asked kind, other than `before`, and the
    // server shows it.
    StrongAlertView* waitForWindow(bool translucent, const StrongAlertView* before)
    {
        const bool replaced = waitUntil([&] {
            const StrongAlertView* up = controller.window();
            return up && up != before && up->testAttribute(Qt::WA_TranslucentBackground) == translucent;
        });
        if (!replaced)
            return nullptr;
        StrongAlertView* view = controller.window();
        return QTest::qWaitForWindowExposed(view, kGenerousWaitMs) ? view : nullptr;
    }

    // The card's device pixels on the screen: the window's, less the room around the card.
    QRect cardOnScreen(const StrongAlertView* view)
    {
        client.sync();
        const QRect window = client.clientRect(xcb_window_t(view->winId()));
        const int margin = int(std::lround(view->margin() * g_scale));
        return window.adjusted(margin, margin, -margin, -margin);
    }

    // Waits until the screen shows the card's middle as the view draws it, and returns the
    // screen over the window and around it, and the view's own drawing.
    bool waitUntilDrawn(StrongAlertView* view, const QRect& area, QImage& shown, QImage& drawn)
    {
        drawn = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect window = client.clientRect(xcb_window_t(view->winId()));
        const QPoint middle = drawn.rect().center();
        return waitUntil([&] {
            QCoreApplication::processEvents();
            shown = screenArea(screen, area);
            const QPoint at = window.topLeft() + middle - area.topLeft();
            return !shown.isNull() && shown.rect().contains(at) && near(shown.pixel(at), drawn.pixel(middle), 2);
        });
    }

    // Beside each rounded corner the desktop shows; inside it the card's own colour.
    void expectCutCorners(StrongAlertView* view, const QString& picture)
    {
        const QRect card = cardOnScreen(view);
        ASSERT_EQ(card.size(), QSize(int(std::lround(StrongAlertView::kCardWidth * g_scale)),
                                     int(std::lround(StrongAlertView::kCardHeight * g_scale))));
        const QRect area = card.adjusted(-24, -24, 24, 24);
        QImage shown;
        QImage drawn;
        ASSERT_TRUE(waitUntilDrawn(view, area, shown, drawn)) << "the screen never showed the card";
        if (!picture.isEmpty()) {
            EXPECT_TRUE(saveGalleryPicture(shown, picture));
        }

        const CornerProbes probes = topLeftProbes(StrongAlertView::kCornerRadius * g_scale);
        const QPoint offset = card.topLeft() - area.topLeft();
        for (const QPoint& p : mirrored(probes.corner, card.size()) + mirrored(probes.outside, card.size())) {
            const QRgb seen = shown.pixel(offset + p);
            EXPECT_TRUE(near(seen, kDesktop, 2)) << "beside the card at " << p.x() << "," << p.y() << ": "
                                                 << qPrintable(rgb(seen)) << ", not the desktop";
        }
        for (const QPoint& p : mirrored(probes.inside, card.size())) {
            const QRgb seen = shown.pixel(offset + p);
            const QPoint inView = p + QPoint(1, 1) * int(std::lround(view->margin() * g_scale));
            EXPECT_TRUE(near(seen, drawn.pixel(inView), 2))
                << "inside the card at " << p.x() << "," << p.y() << ": " << qPrintable(rgb(seen)) << ", drawn "
                << qPrintable(rgb(drawn.pixel(inView)));
            EXPECT_FALSE(near(seen, kDesktop, 16)) << "the desktop shows through the card";
        }
    }

    XTestClient client{g_x->display()};
    XcbConnection screen{g_x->display()};
    StrongAlertController controller;
};

TEST_F(StrongAlertDesktopTest, CornersFollowTheCompositor)
{
    X11CompositorSource compositor(g_x->display());
    ASSERT_TRUE(compositor.isWatching());
    ASSERT_FALSE(compositor.isRunning());
    controller.setTranslucentWindows(compositor.isRunning());
    QObject::connect(&compositor, &CompositorSource::runningChanged, &controller,
                     &StrongAlertController::setTranslucentWindows);

    SanCoordinatorTestAccess(*coordinator).debugTriggerAlert(AlertEvent::Reason::sanBelow20);
    controller.show(AlertEvent::Reason::sanBelow20, *coordinator);
    QPointer<StrongAlertView> cut = waitForWindow(false, nullptr);
    ASSERT_NE(cut, nullptr);
    const QString suffix = g_scale == 1 ? QString() : QStringLiteral("_ratio%1").arg(g_scale);
    expectCutCorners(cut, QStringLiteral("strong_alert_no_compositor%1.png").arg(suffix));
    EXPECT_TRUE(serverWindow(screen, xcb_window_t(cut->winId())).shaped);
    const QRect card = cardOnScreen(cut);

    // A compositing manager starts: the same alert, see-through, with the shadow's room around it.
    ASSERT_TRUE(g_x->startCompositor().started());
    QPointer<StrongAlertView> clear = waitForWindow(true, cut);
    ASSERT_NE(clear, nullptr) << "the alert stayed opaque once composited";
    EXPECT_EQ(clear->reason(), AlertEvent::Reason::sanBelow20);
    EXPECT_EQ(clear->margin(), StrongAlertView::kShadowMargin);
    const ServerWindow server = serverWindow(screen, xcb_window_t(clear->winId()));
    EXPECT_EQ(server.depth, 32) << "a window with alpha";
    EXPECT_FALSE(server.shaped);
    EXPECT_LE((cardOnScreen(clear).topLeft() - card.topLeft()).manhattanLength(), 2) << "the card stays in place";
    EXPECT_EQ(cardOnScreen(clear).size(), card.size());
    ASSERT_TRUE(waitUntil([&] { return cut.isNull() || !cut->isVisible(); }));
    EXPECT_EQ(visibleAlerts(), 1);
    {
        // The room around the card shows the desktop through the faint edge of the shadow.
        const QRect window = client.clientRect(xcb_window_t(clear->winId()));
        QImage shown;
        QImage drawn;
        ASSERT_TRUE(waitUntilDrawn(clear, window, shown, drawn));
        EXPECT_TRUE(saveGalleryPicture(shown, QStringLiteral("strong_alert_composited%1.png").arg(suffix)));
        for (const QPoint& p : mirrored(QPoint(0, 0), window.size()))
            EXPECT_TRUE(near(shown.pixel(p), kDesktop, 24)) << "window corner " << p.x() << "," << p.y() << ": "
                                                          << qPrintable(rgb(shown.pixel(p)));
    }

    // It stops again: cut again, in the same place.
    ASSERT_TRUE(g_x->stopCompositor());
    QPointer<StrongAlertView> again = waitForWindow(false, clear);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(serverWindow(screen, xcb_window_t(again->winId())).shaped);
    EXPECT_LE((cardOnScreen(again).topLeft() - card.topLeft()).manhattanLength(), 2);
    expectCutCorners(again, QString());
    ASSERT_TRUE(waitUntil([&] { return clear.isNull() || !clear->isVisible(); }));
    EXPECT_EQ(visibleAlerts(), 1);

    // Unanswered all along: the coordinator still holds the alert, and one answer ends it.
    EXPECT_EQ(coordinator->pendingAlertReason(), AlertEvent::Reason::sanBelow20);
    again->snoozeButton()->click();
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_FALSE(coordinator->pendingAlertReason().has_value());
}

} // namespace
} // namespace velmora::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velmora::test::g_scale = velmora::test::scaleArgument(argc, argv).value_or(velmora::test::g_scale);
    velmora::test::XServerFixture x;
    // Room for the card and its shadow at ratio 2.
    if (const std::optional<int> exitCode = x.startForQt({.windowManager = true, .width = 1600, .height = 1200}))
        return *exitCode;
    velmora::test::g_x = &x;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(velmora::test::g_scale));
    QStandardPaths::setTestModeEnabled(true);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return RUN_ALL_TESTS();
}
