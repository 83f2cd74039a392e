#include "FakeOverlayWindows.h"
#include "FractionRandom.h"

#include "effects/DesktopRiftOverlayController.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeCompositorSource.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeReduceMotion.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Theme = SanSettings::ThemeKind;
using Color = SanSettings::ThemeColor;
using Level = SanSettings::EdgeEffectLevel;
using test::FractionRandom;

constexpr double kStart = 1.8e9;

struct RiftFixture
{
    explicit RiftFixture(RandomSource& source)
        : perf(true, animation, cpu, [](const QString&) {})
        , diagnostics(true, [](const QString&) {})
        , controller(DesktopRiftOverlayController::Services{
              .clock = clock,
              .random = source,
              .overlays = overlays,
              .reduceMotion = reduceMotion,
              .compositor = compositor,
              .perfLog = perf,
              .renderDiagnostics = diagnostics,
              .makeCanvas = [](RiftViewState&) { return std::make_unique<QWidget>(); },
              .screenLocked = [this] { return locked; },
              .appHidden = [this] { return hidden; }})
    {
    }

    void update(double san, Theme theme = Theme::tendril, Level level = Level::strong, bool respect = false,
                Color color = Color::purple)
    {
        controller.update(san, theme, color, respect, level);
    }
    // Moves the clock to the next spawn and runs it.
    void runSpawn()
    {
        ASSERT_TRUE(controller.nextSpawnAt().has_value());
        clock.set(*controller.nextSpawnAt());
        controller.processDue();
    }

    FakeClock clock{kStart};
    FakeMonotonicClock animation{0};
    FakeProcessCpuUsage cpu;
    test::FakeOverlayFactory overlays;
    FakeReduceMotion reduceMotion;
    FakeCompositorSource compositor;
    SanPerfLog perf;
    SanRenderDiagnostics diagnostics;
    bool locked = false;
    bool hidden = false;
    DesktopRiftOverlayController controller;
};

TEST(RiftTest, EqualityComparesEveryFieldAndTheStatePublishesEveryAssignment)
{
    Rift a;
    a.id = QUuid::createUuid();
    a.center = QPointF(100, 200);
    a.radius = 20;
    a.born = kStart;
    a.life = 5;
    a.seed = 42;
    Rift b = a;
    EXPECT_EQ(a, b);
    b.born += 0.001;
    EXPECT_FALSE(a == b);

    RiftViewState state;
    QSignalSpy spy(&state, &RiftViewState::riftsChanged);
    state.setRifts({a});
    state.setRifts({a});
    state.setRifts({});
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(state.rifts().isEmpty());
}

// Which updates switch the rifts on.
TEST(DesktopRiftOverlayControllerTest, RiftsRunOnlyBelowNinetyInADrawnThemeWithEffectsOn)
{
    struct Case
    {
        const char* name;
        double san;
        Theme theme;
        Level level;
        bool respect, reduce, locked, composited, wanted;
    };
    const Case cases[] = {
        {"89.99 tendril strong", 89.99, Theme::tendril, Level::strong, false, false, false, true, true},
        {"exactly 90", 90, Theme::tendril, Level::strong, false, false, false, true, false},
        {"medium runs like strong", 50, Theme::pixel, Level::medium, false, false, false, true, true},
        {"level none", 50, Theme::tentacle, Level::none, false, false, false, true, false},
        {"glitch", 10, Theme::glitch, Level::strong, false, false, false, true, false},
        {"reduce motion not respected", 10, Theme::tendril, Level::strong, false, true, false, true, true},
        {"reduce motion respected", 10, Theme::tendril, Level::strong, true, true, false, true, false},
        {"screen locked", 10, Theme::tendril, Level::strong, false, false, true, true, false},
        {"no compositor", 10, Theme::tendril, Level::strong, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SplitMix64Generator random(1);
        RiftFixture f(random);
        f.reduceMotion.setReduceMotion(c.reduce);
        f.locked = c.locked;
        f.compositor.setRunning(c.composited);
        f.update(c.san, c.theme, c.level, c.respect);
        EXPECT_EQ(f.controller.enabled(), c.wanted) << c.name;
        EXPECT_EQ(f.controller.window() != nullptr, c.wanted) << c.name;
        EXPECT_EQ(f.controller.nextSpawnAt().has_value(), c.wanted) << c.name;
        EXPECT_EQ(f.perf.riftSummary(),
                  c.wanted ? QStringLiteral("rift=active total=0 tentacle=0 tendril=0 pixel=0")
                           : QStringLiteral("rift=disabled"))
            << c.name;
    }
}

TEST(DesktopRiftOverlayControllerTest, HiddenUpdatesOnlyRecordTheirArguments)
{
    SplitMix64Generator random(1);
    RiftFixture f(random);
    f.hidden = true;
    f.update(10, Theme::pixel, Level::strong, false, Color::blue);
    EXPECT_EQ(f.controller.currentSan(), 10);
    EXPECT_EQ(f.controller.currentTheme(), Theme::pixel);
    EXPECT_EQ(f.controller.currentColor(), Color::blue);
    EXPECT_FALSE(f.controller.enabled());
    EXPECT_EQ(f.overlays.counts.created, 0);
    EXPECT_EQ(f.perf.riftSummary(), QStringLiteral("rift=none")); // nothing written
}

TEST(DesktopRiftOverlayControllerTest, RepeatedUpdatesKeepTheWindowAndThePendingSpawn)
{
    SplitMix64Generator random(3);
    RiftFixture f(random);
    f.update(40, Theme::tendril, Level::strong);
    const std::optional<double> pending = f.controller.nextSpawnAt();
    f.clock.advance(1);
    f.update(40, Theme::tendril, Level::medium); // strong to medium changes nothing
    f.clock.advance(1);
    f.update(30, Theme::pixel, Level::strong);
    EXPECT_EQ(f.controller.nextSpawnAt(), pending);
    EXPECT_EQ(f.overlays.counts.created, 1);
    EXPECT_EQ(f.diagnostics.riftStats().windowsCreated, 1);
}

TEST(DesktopRiftOverlayControllerTest, FirstSpawnComesOneIntervalAfterEnabling)
{
    struct Case
    {
        double fraction, san, delay;
    };
    // Base 14 s at SAN 45, ×0.6 … ×1.4; 3 s at SAN 0.
    const Case cases[] = {{0, 45, 8.4}, {1, 45, 19.6}, {0, 0, 1.8}, {1, 0, 4.2}};
    for (const Case& c : cases) {
        FractionRandom random;
        random.script({c.fraction});
        RiftFixture f(random);
        f.update(c.san);
        ASSERT_TRUE(f.controller.nextSpawnAt().has_value());
        EXPECT_NEAR(*f.controller.nextSpawnAt() - kStart, c.delay, 1e-6) << c.san;
        f.controller.processDue(); // not due yet
        EXPECT_TRUE(f.controller.rifts().isEmpty());
    }
}

// At SAN 0 attempts come every 1.8 to 4.2 s; those that find a rift still live are dropped.
TEST(DesktopRiftOverlayControllerTest, AtSanZeroIntervalsStayInRangeAndOneRiftAtMostIsLive)
{
    SplitMix64Generator random(99);
    RiftFixture f(random);
    f.update(0, Theme::pixel);
    double last = kStart;
    int spawns = 0;
    int dropped = 0;
    for (int i = 0; i < 200; ++i) {
        const double at = *f.controller.nextSpawnAt();
        EXPECT_GE(at - last, 1.8 - 1e-9);
        EXPECT_LE(at - last, 4.2 + 1e-9);
        last = at;
        // Removals that fall due before the attempt run first, as the timer would run them.
        f.clock.set(at - 1e-6);
        f.controller.processDue();
        const QList<Rift> before = f.controller.rifts();
        f.runSpawn();
        ASSERT_LE(f.controller.rifts().size(), DesktopRiftOverlayController::maxConcurrent);
        if (before.isEmpty()) {
            ++spawns;
            ASSERT_EQ(f.controller.rifts().size(), 1);
            EXPECT_EQ(f.controller.rifts().first().born, at);
        } else {
            ++dropped;
            EXPECT_EQ(f.controller.rifts(), before);
        }
    }
    EXPECT_GT(spawns, 20);
    EXPECT_GT(dropped, 20);
    EXPECT_EQ(f.diagnostics.riftStats().spawns, spawns);
}

TEST(DesktopRiftOverlayControllerTest, CentresStayEightyInsideEveryEdge)
{
    struct Case
    {
        double fx, fy;
        QPointF centre;
    };
    const Case cases[] = {{0, 0, {80, 80}}, {1, 1, {1840, 1000}}, {0.5, 0.5, {960, 540}}};
    for (const Case& c : cases) {
        FractionRandom random;
        random.script({0.5, c.fx, c.fy, 0, 1});
        RiftFixture f(random);
        f.update(20);
        f.runSpawn();
        ASSERT_EQ(f.controller.rifts().size(), 1);
        const Rift& r = f.controller.rifts().first();
        EXPECT_NEAR(r.center.x(), c.centre.x(), 1e-6);
        EXPECT_NEAR(r.center.y(), c.centre.y(), 1e-6);
        EXPECT_NEAR(r.radius, 11, 1e-6);
        EXPECT_NEAR(r.life, 6.5, 1e-6);
    }
    SplitMix64Generator random(5);
    RiftFixture f(random);
    f.overlays.screen = QRect(0, 0, 400, 300);
    f.update(0);
    for (int i = 0; i < 100; ++i) {
        f.clock.advance(10); // past any rift's removal
        f.controller.processDue();
        f.runSpawn();
        ASSERT_EQ(f.controller.rifts().size(), 1);
        const Rift& r = f.controller.rifts().first();
        EXPECT_TRUE(r.center.x() >= 80 && r.center.x() <= 320 && r.center.y() >= 80 && r.center.y() <= 220)
            << r.center.x() << "," << r.center.y();
        EXPECT_TRUE(r.radius >= 11 && r.radius <= 30 && r.life >= 4 && r.life <= 6.5);
    }
}

TEST(DesktopRiftOverlayControllerTest, ARiftIsRemovedFourTenthsAfterItsLifeAndStatusCountsThemes)
{
    SplitMix64Generator random(11);
    RiftFixture f(random);
    f.update(30, Theme::tentacle, Level::strong, false, Color::darkRed);
    f.runSpawn();
    ASSERT_EQ(f.controller.rifts().size(), 1);
    const Rift rift = f.controller.rifts().first();
    EXPECT_EQ(rift.theme, Theme::tentacle);
    EXPECT_EQ(rift.color, Color::darkRed);
    EXPECT_EQ(f.controller.viewState().rifts(), f.controller.rifts());
    EXPECT_EQ(f.perf.riftSummary(), QStringLiteral("rift=active total=1 tentacle=1 tendril=0 pixel=0"));

    // A theme change keeps the live rift's theme.
    f.update(30, Theme::pixel);
    EXPECT_EQ(f.perf.riftSummary(), QStringLiteral("rift=active total=1 tentacle=1 tendril=0 pixel=0"));

    f.clock.set(rift.born + rift.life + 0.39);
    f.controller.processDue();
    EXPECT_EQ(f.controller.rifts().size(), 1);
    f.clock.set(rift.born + rift.life + 0.4);
    f.controller.processDue();
    EXPECT_TRUE(f.controller.rifts().isEmpty());
    EXPECT_TRUE(f.controller.viewState().rifts().isEmpty());
    EXPECT_EQ(f.diagnostics.riftStats().removes, 1);
    EXPECT_EQ(f.diagnostics.riftStats().active, 0);
    EXPECT_EQ(f.perf.riftSummary(), QStringLiteral("rift=active total=0 tentacle=0 tendril=0 pixel=0"));
}

TEST(DesktopRiftOverlayControllerTest, StoppingRemovesEverythingAndALateRemovalFindsNothing)
{
    SplitMix64Generator random(12);
    RiftFixture f(random);
    f.update(30, Theme::tendril);
    f.runSpawn();
    ASSERT_EQ(f.controller.rifts().size(), 1);
    const Rift rift = f.controller.rifts().first();

    f.update(30, Theme::glitch); // at once, without fading
    EXPECT_FALSE(f.controller.enabled());
    EXPECT_TRUE(f.controller.rifts().isEmpty());
    EXPECT_TRUE(f.controller.viewState().rifts().isEmpty());
    EXPECT_EQ(f.controller.window(), nullptr);
    EXPECT_EQ(f.overlays.counts.alive, 0);
    EXPECT_FALSE(f.controller.nextSpawnAt().has_value());
    EXPECT_EQ(f.perf.riftSummary(), QStringLiteral("rift=disabled"));

    f.clock.set(rift.born + rift.life + 0.4);
    f.controller.processDue();
    EXPECT_TRUE(f.controller.rifts().isEmpty());
    EXPECT_EQ(f.controller.pendingRemovals(), 0);
    EXPECT_EQ(f.diagnostics.riftStats().removes, 1);
    EXPECT_EQ(f.perf.riftSummary(), QStringLiteral("rift=disabled"));
}

// The compositor stopping takes the rift window and its rifts down at once, also while updates
// only record; without it no window is made and no spawn is pending, and once it runs again the
// next update switches the rifts back on.
TEST(DesktopRiftOverlayControllerTest, CompositorLossTakesTheRiftWindowDownUntilItReturns)
{
    for (bool hidden : {false, true}) {
        SplitMix64Generator random(5);
        RiftFixture f(random);
        f.update(30, Theme::pixel);
        f.runSpawn();
        ASSERT_EQ(f.controller.rifts().size(), 1);
        f.hidden = hidden;

        f.compositor.setRunning(false);
        EXPECT_FALSE(f.controller.enabled());
        EXPECT_EQ(f.controller.window(), nullptr);
        EXPECT_EQ(f.overlays.counts.alive, 0);
        EXPECT_TRUE(f.controller.viewState().rifts().isEmpty());
        EXPECT_FALSE(f.controller.nextSpawnAt().has_value());

        f.hidden = false;
        for (int i = 0; i < 60; ++i) {
            f.clock.advance(1);
            f.update(5, Theme::pixel);
        }
        EXPECT_EQ(f.overlays.counts.created, 1);
        EXPECT_FALSE(f.controller.nextSpawnAt().has_value());
        EXPECT_EQ(f.perf.riftSummary(), QStringLiteral("rift=disabled"));

        f.compositor.setRunning(true);
        EXPECT_EQ(f.overlays.counts.created, 1) << "nothing shows before the next update";
        f.update(5, Theme::pixel);
        EXPECT_TRUE(f.controller.enabled());
        EXPECT_NE(f.controller.window(), nullptr);
        EXPECT_TRUE(f.controller.nextSpawnAt().has_value());
    }
}

TEST(DesktopRiftOverlayControllerTest, ScreensAreFollowedAndTooSmallScreensSkipTheSpawn)
{
    SplitMix64Generator random(13);
    RiftFixture f(random);
    f.overlays.screen.reset();
    f.update(20);
    EXPECT_TRUE(f.controller.enabled());
    EXPECT_EQ(f.controller.window(), nullptr);
    f.runSpawn(); // no screen: nothing, but the cycle goes on
    EXPECT_TRUE(f.controller.rifts().isEmpty());
    EXPECT_TRUE(f.controller.nextSpawnAt().has_value());

    f.overlays.screen = QRect(0, 0, 150, 900);
    f.runSpawn();
    ASSERT_NE(f.controller.window(), nullptr); // the window comes with the screen
    EXPECT_TRUE(f.controller.rifts().isEmpty()); // no room for a centre

    f.overlays.screen = QRect(0, 0, 1280, 720);
    f.runSpawn();
    EXPECT_EQ(f.controller.window()->frame(), QRect(0, 0, 1280, 720));
    EXPECT_EQ(f.controller.window()->content()->size(), QSize(1280, 720));
    EXPECT_EQ(f.controller.rifts().size(), 1);
    EXPECT_EQ(f.overlays.counts.created, 1);
}

} // namespace
} // namespace velmora
