// The edge overlays and the desktop rifts on a real X server (Xvfb, openbox and, unless "--no-compositor" is given,
// xcompmgr): the controller with the desktop's window list and overlay windows, SAN held low.
// Exit 77: a tool is missing (outside CI only).
#include "effects/DesktopRiftOverlayController.h"
#include "effects/FractionRandom.h"
#include "effects/RiftCanvas.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SystemRandomSource.h"
#include "effects/TentacleField.h"
#include "effects/ThemedOverlayController.h"
#include "effects/OverlayWindow.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostAppSource.h"
#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeReduceMotion.h"
#include "platform/linux/SteadyClock.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/X11CompositorSource.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/XcbConnection.h"
#include "shell/DesktopOverlayWindows.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "support/ScopedEnv.h"
#include "support/ScreenPixels.h"
#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <unistd.h>

namespace velmora::test {
namespace {

// The effects' collectors for the whole test program, built as the program builds its own
// (switched by the environment, writing to the log) and, like the program's, kept to the end.
struct Collectors
{
    SteadyClock clock;
    FakeProcessCpuUsage cpu;
    std::unique_ptr<SanPerfLog> perfLog = SanPerfLog::writingToLog(clock, cpu);
    std::unique_ptr<SanRenderDiagnostics> diagnostics = SanRenderDiagnostics::writingToLog();
};

Collectors& collectors()
{
    static auto* shared = new Collectors;
    return *shared;
}

// What a rift eye's tentacle field draws from: the kernel's random source and the collectors.
TentacleField::Services eyeFields(MonotonicClock& animation)
{
    return TentacleField::Services::writingToLog(SystemRandomSource::forThisThread(), animation,
                                                 *collectors().perfLog, *collectors().diagnostics);
}

// A rift controller's services on this desktop: its windows show rift canvases.
DesktopRiftOverlayController::Services riftServices(Clock& clock, RandomSource& random,
                                                   OverlayWindowFactory& overlays, ReduceMotionSource& reduceMotion,
                                                   CompositorSource& compositor, MonotonicClock& animation)
{
    return DesktopRiftOverlayController::Services{
        .clock = clock,
        .random = random,
        .overlays = overlays,
        .reduceMotion = reduceMotion,
        .compositor = compositor,
        .perfLog = *collectors().perfLog,
        .renderDiagnostics = *collectors().diagnostics,
        .makeCanvas = [&clock, &animation](RiftViewState& state) -> std::unique_ptr<QWidget> {
            return std::make_unique<RiftCanvas>(state, clock, animation, SystemRandomSource::forThisThread(),
                                                eyeFields(animation));
        }};
}

bool g_compositor = true;
XServerFixture* g_x = nullptr;

int changedPixels(const QImage& before, const QImage& after, const QRect& area, int step = 2)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); y += step)
        for (int x = area.left(); x <= area.right(); x += step)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

bool isViewable(const XcbConnection& x, quint32 window)
{
    XcbReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// A white child filling `target` (of `size`), made on `x` so that only `x` hears its clicks; the
// white gives the window defined pixels whoever draws the screen.
xcb_window_t fillWithWhiteChild(const XcbConnection& x, xcb_window_t target, const QSize& size)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
    const xcb_window_t child = xcb_generate_id(x.get());
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, child, target, 0, 0, quint16(size.width()),
                      quint16(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(x.get(), child);
    xcb_flush(x.get());
    return child;
}

// A managed window of this process, filled by a white child whose clicks only `x` hears.
struct TestWindow
{
    TestWindow(const char* instance, const char* klass, const QString& title)
        : client(g_x->display()), x(g_x->display())
    {
        if (!client.usable() || !x.isUsable())
            return;
        target = client.openWindow(instance, klass, title);
        if (target != 0)
            inside = fillWithWhiteChild(x, target, client.clientRect(target).size());
    }
    bool ready() const { return inside != 0; }
    // Waits until the screen shows the child's white at the window's centre (a busy compositing
    // manager can be late with it) and keeps that screen in `screen`.
    bool waitUntilWhite(QImage& screen)
    {
        return waitUntil([&] {
            const QPoint centre = client.clientRect(target).center();
            screen = grabRoot(x);
            return isViewable(x, inside) && !screen.isNull() && screen.rect().contains(centre)
                   && qGray(screen.pixel(centre)) > 200;
        });
    }

    XTestClient client;
    XcbConnection x;
    xcb_window_t target = 0;
    xcb_window_t inside = 0;
};

// Clicks at `point` and waits for the press to arrive in `window` (whose presses `x` selected).
bool clickReaches(const XcbConnection& x, const QPoint& point, xcb_window_t window)
{
    if (!g_x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                              QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")})
             .succeeded())
        return false;
    bool clicked = false;
    return waitUntil([&] {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(x.get())) {
            const XcbReply<xcb_generic_event_t> event(raw);
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS
                && reinterpret_cast<const xcb_button_press_event_t*>(event.get())->event == window)
                clicked = true;
        }
        return clicked;
    });
}

struct Desktop
{
    Desktop()
        : compositor(g_x->display())
        , overlayWindows(compositor)
        , list(g_x->display())
        , controller(ThemedOverlayController::Services{.clock = clock,
                                                       .animationClock = animation,
                                                       .random = SystemRandomSource::forThisThread(),
                                                       .layoutRandom = SystemRandomSource::forThisThread(),
                                                       .frontmost = frontmost,
                                                       .windowList = list,
                                                       .overlays = overlayWindows,
                                                       .reduceMotion = reduceMotion,
                                                       .compositor = compositor,
                                                       .perfLog = *collectors().perfLog,
                                                       .renderDiagnostics = *collectors().diagnostics,
                                                       .screenLocked = [this] { return locked; }})
    {
    }

    // This test process as the front application.
    void putInFront(const QString& appId)
    {
        FrontmostApp app;
        app.id = appId;
        app.pid = getpid();
        frontmost.setFrontmost(app);
    }

    // The pixel theme at full strength, at a SAN that shows the edge and the window layers.
    SanSettings showFullPixels()
    {
        SanSettings settings = SanSettings::defaults();
        settings.theme = SanSettings::ThemeKind::pixel;
        settings.pixelIntensity = 1.0;
        settings.pixelDensity = 1.0;
        controller.update(5, settings);
        return settings;
    }

    SystemClock clock;
    SteadyClock animation;
    FakeFrontmostAppSource frontmost;
    FakeReduceMotion reduceMotion;
    X11CompositorSource compositor;
    DesktopOverlayWindows overlayWindows;
    X11WindowList list;
    bool locked = false;
    ThemedOverlayController controller;
};

TEST(OverlayDesktop, EdgeEffectAboveTheDesktopLetsClicksThrough)
{
    if (!g_compositor)
        GTEST_SKIP() << "needs the compositing manager";
    TestWindow window("target", "Target", QStringLiteral("target"));
    ASSERT_TRUE(window.ready());
    auto& [client, x, target, inside] = window;
    QImage before;
    ASSERT_TRUE(window.waitUntilWhite(before)) << "the test window never showed";
    const QRect targetRect = client.clientRect(target);

    Desktop d;
    d.putInFront(QStringLiteral("target"));

    const SanSettings settings = d.showFullPixels();
    ASSERT_NE(d.controller.edgeWindow(), nullptr);
    ASSERT_NE(d.controller.window(), nullptr);
    const quint32 edge = d.controller.edgeWindow()->windowNumber();
    ASSERT_TRUE(waitUntil([&] { return isViewable(x, edge); }));

    const QRect screen(0, 0, before.width(), before.height());
    const QRect band(0, 0, screen.width(), 40);
    const QRect middle(screen.width() / 2 - 60, screen.height() / 2 - 40, 120, 80);
    QImage after;
    ASSERT_TRUE(waitUntil([&] {
        d.controller.update(5, settings);
        after = grabRoot(x);
        return !after.isNull() && changedPixels(before, after, band) > 20;
    })) << "no effect colour near the top edge";
    EXPECT_TRUE(saveGalleryPicture(after, QStringLiteral("effects-desktop-overlay.png")));
    EXPECT_EQ(changedPixels(before, after, middle, 1), 0) << "the middle of the desktop changed";

    // A click in the middle of the test window reaches it through both overlays.
    const QPoint centre = targetRect.center();
    ASSERT_TRUE(d.controller.window()->frame().contains(centre));
    ASSERT_TRUE(clickReaches(x, centre, inside)) << "the click did not reach the window underneath";

    // A locked screen takes the overlays away at the next update.
    d.locked = true;
    d.controller.update(5, settings);
    EXPECT_EQ(d.controller.edgeWindow(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !isViewable(x, edge); }));
}

// A tendril rift opened over a white window darkens the window at the rift's centre, and a click
// there still reaches the window.
TEST(OverlayDesktop, RiftAboveTheDesktopLetsClicksThrough)
{
    if (!g_compositor)
        GTEST_SKIP() << "needs the compositing manager";
    TestWindow window("rift-target", "RiftTarget", QStringLiteral("rift target"));
    ASSERT_TRUE(window.ready());
    auto& [client, x, target, inside] = window;
    QRect targetRect = client.clientRect(target);
    // The window manager may still move the window after it is mapped: its place is read afresh
    // until the window is viewable there. A busy compositing manager can be late with the child's
    // white, so the test only asks for a light centre (the white, or the grey desktop behind a
    // window not yet painted) that the rift then darkens.
    QPoint centre;
    ASSERT_TRUE(waitUntil([&] {
        targetRect = client.clientRect(target);
        centre = targetRect.center();
        const QImage image = grabRoot(x);
        return isViewable(x, inside) && !image.isNull() && image.rect().contains(centre)
               && qGray(image.pixel(centre)) > 100;
    })) << "the test window never showed";

    FakeClock clock(1.8e9);
    SteadyClock animation;
    FakeReduceMotion reduceMotion;
    X11CompositorSource compositor(g_x->display());
    DesktopOverlayWindows overlayWindows(compositor);
    FractionRandom random;
    const std::optional<QRect> frame = overlayWindows.mainScreenFrame();
    ASSERT_TRUE(frame.has_value());
    // The first pause, then the centre on the white window, the largest radius and the longest life.
    random.script({0.5, (centre.x() - frame->x() - 80.0) / (frame->width() - 160.0),
                   (centre.y() - frame->y() - 80.0) / (frame->height() - 160.0), 1, 1});
    DesktopRiftOverlayController controller(
        riftServices(clock, random, overlayWindows, reduceMotion, compositor, animation));
    controller.update(20, SanSettings::ThemeKind::tendril, SanSettings::ThemeColor::purple, false,
                      SanSettings::EdgeEffectLevel::strong);
    ASSERT_NE(controller.window(), nullptr);
    const quint32 riftWindow = controller.window()->windowNumber();
    ASSERT_TRUE(waitUntil([&] { return isViewable(x, riftWindow); }));

    ASSERT_TRUE(controller.nextSpawnAt().has_value());
    clock.set(*controller.nextSpawnAt());
    controller.processDue();
    ASSERT_EQ(controller.rifts().size(), 1);
    const Rift rift = controller.rifts().first();
    EXPECT_LE((rift.center + frame->topLeft() - QPointF(centre)).manhattanLength(), 1.0);
    clock.set(rift.born + 2); // fully open
    QImage after;
    ASSERT_TRUE(waitUntil([&] {
        after = grabRoot(x);
        return !after.isNull() && qGray(after.pixel(centre)) < 60;
    })) << "no rift at its centre";
    EXPECT_TRUE(saveGalleryPicture(after, QStringLiteral("effects-desktop-rift.png")));

    ASSERT_TRUE(clickReaches(x, centre, inside)) << "the click did not reach the window under the rift";
}

// The compositing manager stopping while an effect shows takes every overlay down at once (the
// screen edge, the frontmost window's ring and the rift window), so the screen shows the desktop
// and not a black sheet; once a compositor runs again the effects come back.
TEST(OverlayDesktop, CompositorLossTakesEveryOverlayDown)
{
    if (!g_compositor)
        GTEST_SKIP() << "needs the compositing manager";
    TestWindow window("loss-target", "LossTarget", QStringLiteral("loss target"));
    ASSERT_TRUE(window.ready());
    auto& [client, x, target, inside] = window;

    // The desktop as the X server draws it without a compositor: what must show after the loss.
    X11CompositorSource watch(g_x->display());
    ASSERT_TRUE(watch.isWatching());
    ASSERT_TRUE(watch.isRunning());
    ASSERT_TRUE(g_x->stopCompositor());
    ASSERT_TRUE(waitUntil([&] { return !watch.isRunning(); }));
    QImage desktop;
    ASSERT_TRUE(waitUntil([&] {
        const QImage previous = desktop;
        return window.waitUntilWhite(desktop) && desktop == previous;
    })) << "the bare desktop never settled";
    ASSERT_TRUE(g_x->startCompositor().started());
    ASSERT_TRUE(waitUntil([&] { return watch.isRunning(); }));

    Desktop d;
    ASSERT_TRUE(d.compositor.isRunning());
    d.putInFront(QStringLiteral("loss-target"));
    const SanSettings settings = d.showFullPixels();
    ASSERT_NE(d.controller.edgeWindow(), nullptr);
    ASSERT_NE(d.controller.window(), nullptr);
    DesktopRiftOverlayController rifts(riftServices(d.clock, SystemRandomSource::forThisThread(), d.overlayWindows,
                                                    d.reduceMotion, d.compositor, d.animation));
    rifts.update(5, settings.theme, settings.themeColor, false, settings.edgeEffectLevel);
    ASSERT_NE(rifts.window(), nullptr);
    const quint32 overlays[] = {d.controller.edgeWindow()->windowNumber(), d.controller.window()->windowNumber(),
                                rifts.window()->windowNumber()};
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(std::begin(overlays), std::end(overlays), [&](quint32 w) { return isViewable(x, w); });
    }));
    const QRect screen(0, 0, desktop.width(), desktop.height());
    const QRect band(0, 0, screen.width(), 40);
    ASSERT_TRUE(waitUntil([&] {
        const QImage shown = grabRoot(x);
        return !shown.isNull() && changedPixels(desktop, shown, band) > 20;
    })) << "no effect near the top edge";

    // The loss alone, with no update from the shell, takes all three down.
    ASSERT_TRUE(g_x->stopCompositor());
    ASSERT_TRUE(waitUntil([&] { return !d.compositor.isRunning(); }));
    EXPECT_EQ(d.controller.edgeWindow(), nullptr);
    EXPECT_EQ(d.controller.window(), nullptr);
    EXPECT_EQ(rifts.window(), nullptr);
    EXPECT_TRUE(waitUntil([&] {
        return std::none_of(std::begin(overlays), std::end(overlays), [&](quint32 w) { return isViewable(x, w); });
    })) << "an overlay stayed mapped";
    QImage after;
    const bool asDesktop = waitUntil([&] {
        after = grabRoot(x);
        return !after.isNull() && changedPixels(desktop, after, screen, 1) == 0;
    });
    EXPECT_TRUE(saveGalleryPicture(after, QStringLiteral("effects-desktop-compositor-lost.png")));
    EXPECT_TRUE(asDesktop) << changedPixels(desktop, after, screen, 1) << " pixels differ from the bare desktop";

    // Without a compositor the cycle rests; with one again the effects come back.
    for (int i = 0; i < 5; ++i) {
        d.controller.update(5, settings);
        rifts.update(5, settings.theme, settings.themeColor, false, settings.edgeEffectLevel);
    }
    EXPECT_EQ(d.controller.edgeWindow(), nullptr);
    EXPECT_EQ(rifts.window(), nullptr);
    ASSERT_TRUE(g_x->startCompositor().started());
    ASSERT_TRUE(waitUntil([&] { return d.compositor.isRunning(); }));
    rifts.update(5, settings.theme, settings.themeColor, false, settings.edgeEffectLevel);
    ASSERT_NE(rifts.window(), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        d.controller.update(5, settings); // the next spawn comes after one pause
        return d.controller.edgeWindow() && isViewable(x, d.controller.edgeWindow()->windowNumber());
    })) << "the edge effect did not come back";
    EXPECT_TRUE(waitUntil([&] { return isViewable(x, rifts.window()->windowNumber()); }));
}

// An overlay window that went leaves its surface to the next window of its size: the edge
// effects come back every few seconds on the same window (and the same pixels), which shows
// again; a window of another size gets one of its own.
TEST(OverlayDesktop, AWindowThatWentLeavesItsSurfaceToTheNextOfItsSize)
{
    if (!g_compositor)
        GTEST_SKIP() << "needs the compositing manager";
    const XcbConnection x(g_x->display());
    ASSERT_TRUE(x.isUsable());
    X11CompositorSource compositor(g_x->display());
    DesktopOverlayWindows windows(compositor);
    const QRect frame(20, 30, 400, 300);

    std::unique_ptr<OverlayWindow> first = windows.create(frame);
    ASSERT_NE(first, nullptr);
    first->setContent(std::make_unique<QWidget>());
    first->orderFront();
    const quint32 number = first->windowNumber();
    ASSERT_TRUE(waitUntil([&] { return isViewable(x, number); }));
    first->orderOut();
    first.reset();
    EXPECT_TRUE(waitUntil([&] { return !isViewable(x, number); }));

    std::unique_ptr<OverlayWindow> again = windows.create(frame.translated(10, 10));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowNumber(), number);
    std::unique_ptr<OverlayWindow> other = windows.create(QRect(0, 0, 200, 100));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->windowNumber(), number);
    again->setContent(std::make_unique<QWidget>());
    again->orderFront();
    EXPECT_TRUE(waitUntil([&] { return isViewable(x, number); }));
    EXPECT_EQ(again->frame(), frame.translated(10, 10));
}

TEST(OverlayDesktop, NoCompositorMapsNoOverlay)
{
    if (g_compositor)
        GTEST_SKIP() << "runs without the compositing manager";
    Desktop d;
    d.putInFront(QStringLiteral("target"));
    for (int i = 0; i < 3; ++i)
        d.controller.update(5, SanSettings::defaults());
    EXPECT_EQ(d.controller.edgeWindow(), nullptr);
    EXPECT_EQ(d.controller.window(), nullptr);
    QCoreApplication::processEvents();
    // Nothing of ours reached the window manager. A busy server may miss the list's bounded
    // wait: the list is asked again until it answers.
    std::optional<std::vector<ListedWindow>> windows;
    ASSERT_TRUE(waitUntil([&] { return (windows = d.list.windows()).has_value(); }));
    for (const ListedWindow& w : *windows)
        EXPECT_NE(w.pid, qint64(getpid()));
}

} // namespace
} // namespace velmora::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-compositor") == 0)
            velmora::test::g_compositor = false;
    velmora::test::XServerFixture x;
    if (const std::optional<int> exitCode = x.startForQt(
            {.windowManager = true, .compositor = velmora::test::g_compositor, .width = 1280, .height = 800}))
        return *exitCode;
    velmora::test::g_x = &x;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return RUN_ALL_TESTS();
}
