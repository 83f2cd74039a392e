#include "FakeOverlayWindows.h"
#include "FractionRandom.h"

#include "effects/DesktopEdgeOverlayView.h"
#include "effects/EffectField.h"
#include "effects/RandomSource.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleEdgeWrapper.h"
#include "effects/ThemedOverlayController.h"
#include "effects/WindowAttachedOverlayView.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeCompositorSource.h"
#include "platform/fake/FakeFrontmostAppSource.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeReduceMotion.h"
#include "platform/fake/FakeWindowList.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace velmora {
namespace {

using Phase = ThemedOverlayController::LifecyclePhase;
using test::FractionRandom;

constexpr qint64 kEditorPid = 4242;
constexpr quint32 kEditorWindow = 77;
const QRect kEditorFrame(300, 200, 800, 600);

FrontmostApp app(qint64 pid, const QString& id)
{
    FrontmostApp a;
    a.id = id;
    a.name = id;
    a.pid = pid;
    return a;
}

ListedWindow listed(quint32 number, qint64 pid, const QRect& bounds, int layer = 0, bool onScreen = true)
{
    return ListedWindow{number, pid, layer, bounds, onScreen};
}

SanSettings settingsFor(SanSettings::ThemeKind theme)
{
    SanSettings s = SanSettings::defaults();
    s.theme = theme;
    return s;
}

struct Fixture
{
    Fixture()
        : perf(true, animation, cpu, [](const QString&) {})
        , diagnostics(true, [](const QString&) {})
        , controller(ThemedOverlayController::Services{
              .clock = clock,
              .animationClock = animation,
              .random = random,
              .layoutRandom = layout,
              .frontmost = frontmost,
              .windowList = windows,
              .overlays = overlays,
              .reduceMotion = reduceMotion,
              .compositor = compositor,
              .perfLog = perf,
              .renderDiagnostics = diagnostics,
              .screenLocked = [this] { return locked; },
              .appHidden = [this] { return hidden; },
              .retreatLog = [this](const QString& line) { retreatLines << line; }})
    {
        frontmost.setFrontmost(app(kEditorPid, QStringLiteral("editor")));
        windows.setWindows(std::vector<ListedWindow>{listed(kEditorWindow, kEditorPid, kEditorFrame)});
    }

    void update(double san, const SanSettings& settings) { controller.update(san, settings); }
    // A view's address may be reused by the next one: "kept" checks also count the builds.
    QWidget* edgeView() const { return controller.edgeWindow() ? controller.edgeWindow()->content() : nullptr; }
    QWidget* windowView() const { return controller.window() ? controller.window()->content() : nullptr; }
    int hostCreates(const QString& tag) const { return diagnostics.hostCreates(tag); }

    FakeClock clock{1.8e9};
    FakeMonotonicClock animation{500};
    FractionRandom random;
    SplitMix64Generator layout{7};
    FakeFrontmostAppSource frontmost;
    FakeWindowList windows;
    test::FakeOverlayFactory overlays;
    FakeReduceMotion reduceMotion;
    FakeCompositorSource compositor;
    FakeProcessCpuUsage cpu;
    SanPerfLog perf;
    SanRenderDiagnostics diagnostics;
    bool locked = false;
    bool hidden = false;
    QStringList retreatLines;
    ThemedOverlayController controller;
};

// The pause before a spawn: 25 s at SAN 90 and above, 14 s at 45, 3 s at 0, each ×[0.6, 1.4].
TEST(ThemedOverlayControllerTest, SpawnPauseRangesFollowSan)
{
    struct Case
    {
        double san, low, high;
    };
    const Case cases[] = {{100, 15, 35}, {90, 15, 35}, {45, 8.4, 19.6}, {0, 1.8, 4.2}, {-5, 1.8, 4.2}};
    for (const Case& c : cases) {
        FractionRandom r;
        r.script({0, 1});
        EXPECT_NEAR(ThemedOverlayController::spawnPause(c.san, r), c.low, 1e-6) << c.san;
        EXPECT_NEAR(ThemedOverlayController::spawnPause(c.san, r), c.high, 1e-6) << c.san;
    }
}

// Every stop condition shows nothing, names itself in both summaries and moves the next spawn
// one pause ahead.
TEST(ThemedOverlayControllerTest, StopConditionsShowNothingAndReschedule)
{
    struct Case
    {
        const char* name;
        double san;
        SanSettings::EdgeEffectLevel level;
        bool reduce;
        bool locked;
        bool composited;
        QString reason;
    };
    using Level = SanSettings::EdgeEffectLevel;
    const Case cases[] = {
        {"san high", 95, Level::strong, false, false, true, QStringLiteral("sanHigh")},
        {"san 90", 90, Level::strong, false, false, true, QStringLiteral("sanHigh")},
        {"medium", 20, Level::medium, false, false, true, QStringLiteral("edgeOff(medium)")},
        {"none", 20, Level::none, false, false, true, QStringLiteral("edgeOff(none)")},
        {"reduce motion", 20, Level::strong, true, false, true, QStringLiteral("reduceMotion")},
        {"locked", 20, Level::strong, false, true, true, QStringLiteral("screenLocked")},
        {"no compositor", 20, Level::strong, false, false, false, QStringLiteral("noCompositor")},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.reduceMotion.setReduceMotion(c.reduce);
        f.locked = c.locked;
        f.compositor.setRunning(c.composited);
        SanSettings s = SanSettings::defaults();
        s.edgeEffectLevel = c.level;
        for (int i = 0; i < 3; ++i) {
            f.random.script({i == 0 ? 0.0 : 1.0});
            f.update(c.san, s);
            const double base = ThemedOverlayController::spawnPauseBase(c.san);
            EXPECT_NEAR(f.controller.nextSpawnAt() - f.clock.now(), base * (i == 0 ? 0.6 : 1.4), 1e-6) << c.name;
            f.clock.advance(1);
        }
        EXPECT_EQ(f.controller.phase(), Phase::waiting) << c.name;
        EXPECT_EQ(f.overlays.counts.created, 0) << c.name;
        EXPECT_EQ(f.perf.windowSummary(), QStringLiteral("window=") + c.reason) << c.name;
        EXPECT_EQ(f.perf.edgeSummary(), QStringLiteral("edge=") + c.reason) << c.name;
        EXPECT_TRUE(f.retreatLines.isEmpty()) << c.name;
    }
}

// The compositor stopping takes both layers down at once, in any phase and also while the
// phases are frozen, without waiting for the next update. Without it the cycle rests: no window
// is asked for, no retreat is logged and no watch runs however long SAN stays low; once it runs
// again the next pause ends in a spawn.
TEST(ThemedOverlayControllerTest, CompositorLossTakesEveryLayerDownAndTheCycleRestsUntilItReturns)
{
    enum class When { visible, retreating, hidden };
    for (When when : {When::visible, When::retreating, When::hidden}) {
        Fixture f;
        const SanSettings s = settingsFor(SanSettings::ThemeKind::pixel);
        f.random.script({0.0}); // visible for 4 s
        f.update(30, s);
        ASSERT_EQ(f.overlays.counts.alive, 2);
        if (when == When::retreating) {
            f.clock.advance(4);
            f.update(30, s);
            ASSERT_EQ(f.controller.phase(), Phase::retreating);
        }
        f.hidden = when == When::hidden;

        f.compositor.setRunning(false);
        EXPECT_EQ(f.overlays.counts.alive, 0);
        EXPECT_EQ(f.controller.edgeWindow(), nullptr);
        EXPECT_EQ(f.controller.window(), nullptr);
        EXPECT_EQ(f.controller.phase(), Phase::waiting);
        EXPECT_FALSE(f.controller.windowWatchRunning());
        EXPECT_FALSE(f.controller.overlayState().retreating());
        const QStringList linesAtLoss = f.retreatLines;

        f.hidden = false;
        for (int i = 0; i < 120; ++i) {
            f.clock.advance(1);
            f.update(5, s);
            f.controller.handleAppActivation();
        }
        EXPECT_EQ(f.overlays.counts.created, 2);
        EXPECT_EQ(f.retreatLines, linesAtLoss);
        EXPECT_FALSE(f.controller.windowWatchRunning());
        EXPECT_EQ(f.perf.edgeSummary(), QStringLiteral("edge=noCompositor"));

        f.compositor.setRunning(true);
        EXPECT_EQ(f.overlays.counts.created, 2) << "nothing shows before the next update";
        f.random.script({0.0});
        f.update(5, s); // a pause starts from the last resting update
        EXPECT_EQ(f.controller.phase(), Phase::waiting);
        f.clock.set(f.controller.nextSpawnAt());
        f.update(5, s);
        EXPECT_EQ(f.controller.phase(), Phase::visible);
        EXPECT_EQ(f.overlays.counts.alive, 2);
    }
}

// With the switch off, the desktop's reduce-motion wish is not even read and the effects run.
TEST(ThemedOverlayControllerTest, ReduceMotionReadOnlyWhenRespected)
{
    Fixture f;
    f.reduceMotion.setReduceMotion(true);
    SanSettings s = SanSettings::defaults();
    s.respectReduceMotion = false;
    f.update(40, s);
    EXPECT_EQ(f.reduceMotion.readCount(), 0);
    EXPECT_EQ(f.controller.phase(), Phase::visible);

    s.respectReduceMotion = true;
    f.update(40, s);
    EXPECT_EQ(f.reduceMotion.readCount(), 1);
    EXPECT_EQ(f.controller.phase(), Phase::waiting);
    EXPECT_EQ(f.overlays.counts.alive, 0);
}

// A whole cycle from launch: the first update spawns at once, both layers show, the retreat
// reaches the views through the shared state, and the end of the cycle removes both windows.
TEST(ThemedOverlayControllerTest, OneWholeCycle)
{
    Fixture f;
    const SanSettings s = settingsFor(SanSettings::ThemeKind::tendril);
    f.random.script({0.0}); // visible for 4 s
    f.update(45, s);
    ASSERT_EQ(f.controller.phase(), Phase::visible);
    EXPECT_NEAR(f.controller.hideAt() - f.clock.now(), 4.0, 1e-6);
    ASSERT_NE(f.controller.edgeWindow(), nullptr);
    ASSERT_NE(f.controller.window(), nullptr);
    EXPECT_EQ(f.controller.edgeWindow()->frame(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(f.controller.window()->frame(), kEditorFrame.adjusted(-200, -200, 200, 200));
    EXPECT_TRUE(f.controller.windowWatchRunning());
    EXPECT_EQ(f.perf.edgeSummary(), QStringLiteral("edge=full theme=tendril area=2073600"));
    EXPECT_EQ(f.perf.windowSummary(), QStringLiteral("window=pending theme=tendril area=1200000"));
    auto* windowView = qobject_cast<WindowAttachedOverlayView*>(f.windowView());
    ASSERT_NE(windowView, nullptr);
    EXPECT_EQ(windowView->params().windowRect, QRectF(200, 200, 800, 600));
    EXPECT_DOUBLE_EQ(windowView->params().duration, 3.5);
    auto* edgeView = qobject_cast<DesktopEdgeOverlayView*>(f.edgeView());
    ASSERT_NE(edgeView, nullptr);
    EXPECT_DOUBLE_EQ(edgeView->params().intensity, 0.5 * 0.6);
    EXPECT_DOUBLE_EQ(edgeView->params().density, 0.55 * 0.6);

    // Still visible: nothing is rebuilt.
    QWidget* firstEdge = f.edgeView();
    QWidget* firstWindow = f.windowView();
    for (int i = 0; i < 3; ++i) {
        f.clock.advance(1);
        f.update(45, s);
    }
    EXPECT_EQ(f.edgeView(), firstEdge);
    EXPECT_EQ(f.windowView(), firstWindow);
    EXPECT_EQ(f.hostCreates(QStringLiteral("edge-full")), 1);
    EXPECT_EQ(f.hostCreates(QStringLiteral("window-overlay")), 1);
    EXPECT_TRUE(f.retreatLines.isEmpty());

    f.clock.advance(1); // 4 s: the retreat begins
    f.update(45, s);
    EXPECT_EQ(f.controller.phase(), Phase::retreating);
    EXPECT_TRUE(f.controller.overlayState().retreating());
    EXPECT_TRUE(edgeView->field()->retreat().retreating);
    EXPECT_EQ(edgeView->field()->retreat().startedAt, std::optional<double>(500));
    EXPECT_DOUBLE_EQ(edgeView->field()->retreat().duration, 1.5);
    EXPECT_EQ(f.overlays.counts.alive, 2);

    f.clock.advance(1); // 1 s into a 1.5 s retreat: nothing yet
    f.update(45, s);
    EXPECT_EQ(f.controller.phase(), Phase::retreating);
    f.clock.advance(0.5);
    f.random.script({1.0});
    f.update(45, s);
    EXPECT_EQ(f.controller.phase(), Phase::waiting);
    EXPECT_EQ(f.overlays.counts.alive, 0);
    EXPECT_FALSE(f.controller.windowWatchRunning());
    EXPECT_FALSE(f.controller.overlayState().retreating());
    EXPECT_FALSE(f.controller.overlayState().retreatStartedAt());
    EXPECT_NEAR(f.controller.nextSpawnAt() - f.clock.now(), 14 * 1.4, 1e-6);
    EXPECT_EQ(f.perf.windowSummary(), QStringLiteral("window=hidden"));
    EXPECT_EQ(f.perf.edgeSummary(), QStringLiteral("edge=hidden"));

    const double start = 1.8e9 - 978307200.0 + 4;
    ASSERT_EQ(f.retreatLines.size(), 4) << f.retreatLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.retreatLines[0], QStringLiteral("[SAN-RETREAT] phase: visible → retreating @t=%1 retreatEndAt=%2 (+1.5s) "
                                                "theme=tendril")
                                     .arg(start, 0, 'f', 3)
                                     .arg(start + 1.5, 0, 'f', 3));
    EXPECT_EQ(f.retreatLines[1], QStringLiteral("[SAN-RETREAT] state.retreating: N → Y"));
    EXPECT_EQ(f.retreatLines[2], QStringLiteral("[SAN-RETREAT] phase: retreating → waiting @t=%1 (orderOut now) "
                                                "retreatEndAt was %2")
                                     .arg(start + 1.5, 0, 'f', 3)
                                     .arg(start + 1.5, 0, 'f', 3));
    EXPECT_EQ(f.retreatLines[3], QStringLiteral("[SAN-RETREAT] state.retreating: Y → N"));

    // Before the next spawn nothing comes back; at it, a new cycle builds fresh windows.
    f.clock.advance(19);
    f.update(45, s);
    EXPECT_EQ(f.controller.phase(), Phase::waiting);
    f.clock.advance(1);
    f.update(45, s);
    EXPECT_EQ(f.controller.phase(), Phase::visible);
    EXPECT_EQ(f.overlays.counts.created, 4);
}

// A stop during a visible phase removes everything at once and clears the retreat.
TEST(ThemedOverlayControllerTest, StopDuringRetreatOrdersEverythingOut)
{
    Fixture f;
    SanSettings s = SanSettings::defaults();
    f.random.script({0.0});
    f.update(30, s);
    f.clock.advance(4);
    f.update(30, s);
    ASSERT_EQ(f.controller.phase(), Phase::retreating);
    f.update(95, s);
    EXPECT_EQ(f.controller.phase(), Phase::waiting);
    EXPECT_EQ(f.overlays.counts.alive, 0);
    EXPECT_FALSE(f.controller.overlayState().retreating());
    EXPECT_EQ(f.perf.windowSummary(), QStringLiteral("window=sanHigh"));
}

// The window moves: one watch tick removes the window layer and it stays away until the next
// spawn, while the edge layer stays.
TEST(ThemedOverlayControllerTest, MovedWindowDismissedByWatchUntilNextSpawn)
{
    Fixture f;
    const SanSettings s = settingsFor(SanSettings::ThemeKind::pixel);
    f.random.script({1.0}); // visible for 6.5 s
    f.update(20, s);
    ASSERT_NE(f.controller.window(), nullptr);
    QWidget* edge = f.edgeView();

    f.windows.setWindows(std::vector<ListedWindow>{listed(kEditorWindow, kEditorPid, kEditorFrame.translated(30, 0))});
    f.controller.windowWatchTick();
    EXPECT_EQ(f.controller.window(), nullptr);
    EXPECT_FALSE(f.controller.windowWatchRunning());
    EXPECT_TRUE(f.controller.windowLayerSuppressed());
    EXPECT_EQ(f.perf.windowSummary(), QStringLiteral("window=dismissed(watch)"));

    for (int i = 0; i < 4; ++i) {
        f.clock.advance(1);
        f.update(20, s);
        EXPECT_EQ(f.controller.window(), nullptr);
        EXPECT_EQ(f.edgeView(), edge);
    }
    EXPECT_EQ(f.hostCreates(QStringLiteral("edge-full")), 1);
    EXPECT_EQ(f.hostCreates(QStringLiteral("window-overlay")), 1);
    // The next cycle surrounds the window where it is now.
    f.clock.advance(3);
    f.update(20, s);
    f.clock.advance(2);
    f.random.script({0.0});
    f.update(20, s);
    ASSERT_EQ(f.controller.phase(), Phase::waiting);
    f.clock.advance(f.controller.nextSpawnAt() - f.clock.now());
    f.update(20, s);
    ASSERT_NE(f.controller.window(), nullptr);
    EXPECT_EQ(f.controller.window()->frame(), kEditorFrame.translated(30, 0).adjusted(-200, -200, 200, 200));
}

// The watch runs on its own timer; a tick that finds the window unchanged keeps the layer.
TEST(ThemedOverlayControllerTest, WatchKeepsAnUnchangedWindowAndStopsWithoutOne)
{
    Fixture f;
    f.update(20, SanSettings::defaults());
    ASSERT_TRUE(f.controller.windowWatchRunning());
    const int before = f.windows.queryCount();
    f.controller.windowWatchTick();
    EXPECT_NE(f.controller.window(), nullptr);
    EXPECT_EQ(f.windows.queryCount(), before + 1); // the watch's first tick searches afresh
    EXPECT_TRUE(f.windows.following());
    f.hidden = true;
    f.controller.windowWatchTick();
    EXPECT_FALSE(f.controller.windowWatchRunning());
    EXPECT_FALSE(f.windows.following());
    EXPECT_NE(f.controller.window(), nullptr);
}

// Between two reported changes the watch asks the window system nothing; the first tick after
// a change searches afresh, keeps the layer when nothing that matters moved, and takes it down
// when the window moved, resized or is no longer the front one. The application switch is not
// handled here before the tick: the tick alone must see it.
TEST(ThemedOverlayControllerTest, WatchSearchesOnlyAfterAReportedChange)
{
    const std::vector<ListedWindow> unchanged{listed(kEditorWindow, kEditorPid, kEditorFrame)};
    struct Case
    {
        const char* name;
        std::vector<ListedWindow> after;
        std::optional<FrontmostApp> front;
        bool dismissed;
    };
    const Case cases[] = {
        {"reported, nothing moved", unchanged, std::nullopt, false},
        {"moved", {listed(kEditorWindow, kEditorPid, kEditorFrame.translated(0, 12))}, std::nullopt, true},
        {"resized", {listed(kEditorWindow, kEditorPid, kEditorFrame.adjusted(0, 0, 40, 0))}, std::nullopt, true},
        {"another window of the same application in front",
         {listed(78, kEditorPid, QRect(50, 50, 400, 300)), listed(kEditorWindow, kEditorPid, kEditorFrame)},
         std::nullopt, true},
        {"another application in front",
         {listed(90, 5000, QRect(100, 100, 500, 400)), listed(kEditorWindow, kEditorPid, kEditorFrame)},
         app(5000, QStringLiteral("terminal")), true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.random.script({1.0}); // visible for 6.5 s
        f.update(20, SanSettings::defaults());
        ASSERT_TRUE(f.controller.windowWatchRunning()) << c.name;
        f.controller.windowWatchTick(); // the first look
        const int lists = f.windows.queryCount();
        const int fronts = f.frontmost.queryCount();
        for (int i = 0; i < 5; ++i)
            f.controller.windowWatchTick();
        EXPECT_EQ(f.windows.queryCount(), lists) << c.name;
        EXPECT_EQ(f.frontmost.queryCount(), fronts) << c.name;

        f.windows.setWindows(c.after);
        if (c.front)
            f.frontmost.setFrontmost(c.front);
        f.controller.windowWatchTick();
        EXPECT_EQ(f.windows.queryCount(), lists + 1) << c.name;
        EXPECT_EQ(f.controller.window() == nullptr, c.dismissed) << c.name;
        EXPECT_EQ(f.controller.windowWatchRunning(), !c.dismissed) << c.name;
        if (c.dismissed) {
            EXPECT_EQ(f.perf.windowSummary(), QStringLiteral("window=dismissed(watch)")) << c.name;
            EXPECT_FALSE(f.windows.following()) << c.name;
            continue;
        }
        f.controller.windowWatchTick();
        EXPECT_EQ(f.windows.queryCount(), lists + 1) << c.name << ": quiet again";
    }

    // A list that cannot tell its changes is searched at every tick.
    Fixture blind;
    blind.windows.setTellsChanges(false);
    blind.update(20, SanSettings::defaults());
    const int lists = blind.windows.queryCount();
    for (int i = 0; i < 3; ++i)
        blind.controller.windowWatchTick();
    EXPECT_EQ(blind.windows.queryCount(), lists + 3);
    EXPECT_NE(blind.controller.window(), nullptr);
}

// Another application comes to the front: the activation presents at once, finds another front
// window and dismisses the window layer; the edge layer stays.
TEST(ThemedOverlayControllerTest, ActivationOfAnotherApplicationDismissesWindowLayer)
{
    Fixture f;
    const SanSettings s = SanSettings::defaults();
    f.update(20, s);
    ASSERT_NE(f.controller.window(), nullptr);
    QWidget* edge = f.edgeView();

    f.windows.setWindows(std::vector<ListedWindow>{listed(90, 5000, QRect(100, 100, 500, 400)),
                                                   listed(kEditorWindow, kEditorPid, kEditorFrame)});
    f.frontmost.setFrontmost(app(5000, QStringLiteral("terminal")));
    EXPECT_NE(f.controller.window(), nullptr); // handled on the next pass of the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(f.controller.window(), nullptr);
    EXPECT_EQ(f.perf.windowSummary(), QStringLiteral("window=dismissed(front-changed)"));
    EXPECT_EQ(f.edgeView(), edge);
    EXPECT_EQ(f.hostCreates(QStringLiteral("edge-full")), 1);
}

// Which window the window layer surrounds: the first qualifying window of the frontmost process,
// front to back.
TEST(ThemedOverlayControllerTest, FrontWindowFilter)
{
    const QRect taken(400, 300, 640, 480);
    struct Case
    {
        const char* name;
        ListedWindow skipped;
    };
    const Case cases[] = {
        {"too narrow", listed(10, kEditorPid, QRect(0, 0, 119, 500))},
        {"too low", listed(11, kEditorPid, QRect(0, 0, 500, 79))},
        {"above layer 3", listed(12, kEditorPid, QRect(0, 0, 500, 500), 4)},
        {"another process", listed(13, 999, QRect(0, 0, 500, 500))},
        {"off screen", listed(14, kEditorPid, QRect(0, 0, 500, 500), 0, false)},
        {"no number", listed(0, kEditorPid, QRect(0, 0, 500, 500))},
        {"no bounds", ListedWindow{15, kEditorPid, 0, std::nullopt, true}},
        {"no layer", ListedWindow{16, kEditorPid, std::nullopt, QRect(0, 0, 500, 500), true}},
        {"own overlay", listed(9000, kEditorPid, QRect(0, 0, 1920, 1080))},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.windows.setWindows(std::vector<ListedWindow>{c.skipped, listed(20, kEditorPid, taken, 3)});
        f.update(20, SanSettings::defaults());
        ASSERT_NE(f.controller.window(), nullptr) << c.name;
        EXPECT_EQ(f.controller.lastWindowID(), std::optional<quint32>(20)) << c.name;
        EXPECT_EQ(f.controller.lastWindowBounds(), std::optional<QRect>(taken)) << c.name;
    }
    // Exactly 120 × 80 qualifies; nothing qualifying gives no window layer and no error.
    Fixture edge;
    edge.windows.setWindows(std::vector<ListedWindow>{listed(21, kEditorPid, QRect(5, 5, 120, 80))});
    edge.update(20, SanSettings::defaults());
    EXPECT_EQ(edge.controller.lastWindowID(), std::optional<quint32>(21));

    for (const char* setup : {"nothing qualifies", "list unavailable", "no front app"}) {
        Fixture f;
        if (QByteArray(setup) == "nothing qualifies")
            f.windows.setWindows(std::vector<ListedWindow>{listed(13, 999, QRect(0, 0, 500, 500))});
        else if (QByteArray(setup) == "list unavailable")
            f.windows.setWindows(std::nullopt);
        else
            f.frontmost.setFrontmost(std::nullopt);
        f.update(20, SanSettings::defaults());
        EXPECT_EQ(f.controller.phase(), Phase::visible) << setup;
        EXPECT_NE(f.controller.edgeWindow(), nullptr) << setup;
        EXPECT_EQ(f.controller.window(), nullptr) << setup;
        EXPECT_FALSE(f.controller.windowLayerSuppressed()) << setup;
    }
}

// The search result is cached per process, but every third search asks the window system again,
// and a cached "nothing" is never reused.
TEST(ThemedOverlayControllerTest, FrontWindowCacheRule)
{
    Fixture f;
    const SanSettings s = SanSettings::defaults();
    f.random.script({1.0});
    std::vector<int> queries;
    for (int i = 0; i < 6; ++i) {
        f.update(20, s);
        queries.push_back(f.windows.queryCount());
        f.clock.advance(1);
    }
    // Searches 1..6: the 1st asks, the 2nd uses the cache, the 3rd is forced, the 4th and 5th use
    // the cache again and the 6th is forced.
    EXPECT_EQ(queries, (std::vector<int>{1, 1, 2, 2, 2, 3}));

    Fixture none;
    none.windows.setWindows(std::vector<ListedWindow>{});
    none.random.script({1.0});
    for (int i = 0; i < 3; ++i) {
        none.update(20, s);
        none.clock.advance(1);
    }
    EXPECT_EQ(none.windows.queryCount(), 3);
}

// The intensity moving by more than 0.1 after SAN scaling rebuilds both layers; less keeps them.
TEST(ThemedOverlayControllerTest, IntensityChangeAboveTenthRebuildsBothLayers)
{
    Fixture f;
    SanSettings s = settingsFor(SanSettings::ThemeKind::glitch);
    s.glitchIntensity = 0.6;
    f.random.script({1.0});
    f.update(0, s); // x = 0.6
    QWidget* edge = f.edgeView();
    QWidget* window = f.windowView();

    s.glitchIntensity = 0.69; // within 0.1: kept
    f.clock.advance(1);
    f.update(0, s);
    EXPECT_EQ(f.edgeView(), edge);
    EXPECT_EQ(f.windowView(), window);
    EXPECT_EQ(f.hostCreates(QStringLiteral("edge-full")), 1);
    EXPECT_EQ(f.hostCreates(QStringLiteral("window-overlay")), 1);

    s.glitchIntensity = 0.75; // 0.15 away from the build: both rebuilt, windows reused
    f.clock.advance(1);
    f.update(0, s);
    EXPECT_NE(f.edgeView(), edge);
    EXPECT_NE(f.windowView(), window);
    EXPECT_EQ(f.overlays.counts.created, 2);
    EXPECT_DOUBLE_EQ(qobject_cast<DesktopEdgeOverlayView*>(f.edgeView())->params().intensity, 0.75);
    EXPECT_EQ(f.hostCreates(QStringLiteral("edge-full")), 2);
    EXPECT_EQ(f.hostCreates(QStringLiteral("window-overlay")), 2);
}

// Switching to the tentacle theme mid-cycle keeps the old edge layer (that keep rule has no theme
// test) but rebuilds the window layer; switching between the other themes rebuilds both.
TEST(ThemedOverlayControllerTest, ThemeChangeKeepRules)
{
    {
        Fixture f;
        f.random.script({1.0});
        f.update(20, settingsFor(SanSettings::ThemeKind::glitch));
        QWidget* edge = f.edgeView();
        f.clock.advance(1);
        f.update(20, settingsFor(SanSettings::ThemeKind::tentacle));
        EXPECT_EQ(f.edgeView(), edge);
        EXPECT_NE(qobject_cast<DesktopEdgeOverlayView*>(f.edgeView()), nullptr);
        EXPECT_EQ(f.hostCreates(QStringLiteral("edge-full")), 1);
        EXPECT_EQ(f.hostCreates(QStringLiteral("screen-edge")), 0);
        EXPECT_EQ(f.hostCreates(QStringLiteral("window-overlay")), 2);
        auto* window = qobject_cast<WindowAttachedOverlayView*>(f.windowView());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->params().theme, SanSettings::ThemeKind::tentacle);
    }
    {
        Fixture f;
        f.random.script({1.0});
        f.update(20, settingsFor(SanSettings::ThemeKind::tendril));
        QWidget* edge = f.edgeView();
        f.clock.advance(1);
        f.update(20, settingsFor(SanSettings::ThemeKind::pixel));
        auto* rebuilt = qobject_cast<DesktopEdgeOverlayView*>(f.edgeView());
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_NE(rebuilt, edge);
        EXPECT_EQ(rebuilt->params().theme, SanSettings::ThemeKind::pixel);
        EXPECT_EQ(qobject_cast<WindowAttachedOverlayView*>(f.windowView())->params().theme,
                  SanSettings::ThemeKind::pixel);
    }
    {
        // The tentacle edge layer comes from the controller's own chains.
        Fixture f;
        f.update(20, settingsFor(SanSettings::ThemeKind::tentacle));
        auto* wrapper = qobject_cast<TentacleEdgeWrapper*>(f.edgeView());
        ASSERT_NE(wrapper, nullptr);
        EXPECT_FALSE(wrapper->branches().empty());
        EXPECT_TRUE(f.perf.edgeSummary().startsWith(QStringLiteral("edge=tentacleSingle chains=")));
        EXPECT_TRUE(f.perf.edgeSummary().endsWith(QStringLiteral(" area=2073600")));
        EXPECT_EQ(f.hostCreates(QStringLiteral("screen-edge")), 1);
    }
}

// Without any window layer (nothing qualifies in front), the edge layer is built once per cycle,
// not at every update.
TEST(ThemedOverlayControllerTest, EdgeLayerKeptWithoutWindowLayer)
{
    for (SanSettings::ThemeKind theme : {SanSettings::ThemeKind::tendril, SanSettings::ThemeKind::tentacle}) {
        Fixture f;
        f.frontmost.setFrontmost(std::nullopt);
        f.random.script({1.0});
        const SanSettings s = settingsFor(theme);
        f.update(20, s);
        QWidget* edge = f.edgeView();
        ASSERT_NE(edge, nullptr);
        for (int i = 0; i < 10; ++i) {
            f.clock.advance(0.6);
            f.controller.handleAppActivation();
            f.update(20, s);
            ASSERT_EQ(f.controller.phase(), Phase::visible);
            EXPECT_EQ(f.edgeView(), edge) << rawValue(theme).toStdString() << " update " << i;
        }
        EXPECT_EQ(f.hostCreates(QStringLiteral("edge-full")) + f.hostCreates(QStringLiteral("screen-edge")), 1);
    }
}

// A resized screen rebuilds the edge layer at the new size.
TEST(ThemedOverlayControllerTest, ScreenGeometryChangeResizesEdgeLayer)
{
    Fixture f;
    f.random.script({1.0});
    const SanSettings s = SanSettings::defaults();
    f.update(20, s);
    f.overlays.screen = QRect(0, 0, 2560, 1440);
    f.clock.advance(1);
    f.update(20, s);
    ASSERT_NE(f.controller.edgeWindow(), nullptr);
    EXPECT_EQ(f.controller.edgeWindow()->frame(), QRect(0, 0, 2560, 1440));
    EXPECT_EQ(f.edgeView()->size(), QSize(2560, 1440));
    // No screen: the edge layer is skipped, the window layer still tried.
    Fixture none;
    none.overlays.screen = std::nullopt;
    none.update(20, s);
    EXPECT_EQ(none.controller.edgeWindow(), nullptr);
    EXPECT_NE(none.controller.window(), nullptr);
}

// Hidden, the phases freeze and both summaries say so; no overlay can be made, and nothing breaks.
TEST(ThemedOverlayControllerTest, HiddenFreezesAndUnavailableWindowsShowNothing)
{
    Fixture f;
    f.hidden = true;
    f.update(20, SanSettings::defaults());
    EXPECT_EQ(f.controller.phase(), Phase::waiting);
    EXPECT_EQ(f.perf.windowSummary(), QStringLiteral("window=appHidden"));
    EXPECT_EQ(f.perf.edgeSummary(), QStringLiteral("edge=appHidden"));
    f.controller.handleAppActivation();
    EXPECT_EQ(f.overlays.counts.created, 0);

    Fixture off;
    off.overlays.available = false;
    for (int i = 0; i < 12; ++i) {
        off.update(20, SanSettings::defaults());
        off.clock.advance(1);
    }
    EXPECT_EQ(off.controller.window(), nullptr);
    EXPECT_EQ(off.controller.edgeWindow(), nullptr);
    EXPECT_FALSE(off.controller.windowWatchRunning());
}

} // namespace
} // namespace velmora
