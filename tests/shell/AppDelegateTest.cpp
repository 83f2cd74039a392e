#include "shell/AppDelegate.h"

#include "core/AppEvents.h"
#include "core/InMemoryHistoryStore.h"
#include "core/SanCoordinatorTestAccess.h"
#include "core/ScreenStateObserver.h"
#include "core/WorkSessionTracker.h"
#include "dashboard/CenterEyeView.h"
#include "dashboard/HomePage.h"
#include "dashboard/MainWindowVisibility.h"
#include "dashboard/SanCardView.h"
#include "dashboard/V3PlaqueHeader.h"
#include "effects/DesktopRiftOverlayController.h"
#include "effects/FakeOverlayWindows.h"
#include "effects/OverlayWindow.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleField.h"
#include "effects/ThemedOverlayController.h"
#include "platform/fake/FakeAppCatalog.h"
#include "platform/fake/FakeAutostartBackend.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeCompositorSource.h"
#include "platform/fake/FakeFrontmostAppSource.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeNotificationServerProbe.h"
#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeReduceMotion.h"
#include "platform/fake/FakeSensors.h"
#include "platform/fake/FakeWindowList.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/AppIdResolver.h"
#include "platform/linux/DesktopAppCatalog.h"
#include "settings/MainWindowView.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/SettingsDrawer.h"
#include "settings/SettingsPage.h"
#include "settings/OnboardingController.h"
#include "settings/OnboardingView.h"
#include "settings/OnboardingWindow.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowGeometry.h"
#include "shell/MenuBarController.h"
#include "shell/MenuBarPopoverView.h"
#include "shell/StrongAlertController.h"
#include "shell/StrongAlertView.h"
#include "support/EventLoopWait.h"
#include "support/ScopedEnv.h"
#include "ui_kit/AppIconCache.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora {
namespace {

using test::ScopedEnv;

// A delegate on fakes: in-memory stores, a fixed clock and sensors nobody touches. The tray
// probe answers "a tray is there" so closing the main window hides it.
class AppDelegateTest : public ::testing::Test
{
protected:
    static constexpr double kAnimationStart = 4242.5; // the fake steady clock's reading
    AppDelegate& make(bool onboarded)
    {
        AppServices services;
        services.clock = std::make_unique<FakeClock>(1741341600.0); // 2025-03-07 10:00 UTC
        auto defaults = std::make_unique<InMemoryKeyValueStore>();
        m_defaults = defaults.get();
        services.defaults = std::move(defaults);
        services.idle = std::make_unique<FakeIdleDetector>();
        services.media = std::make_unique<FakeMediaActivityDetector>();
        auto screenEvents = std::make_unique<FakeScreenEventSource>();
        m_screenEvents = screenEvents.get();
        services.screenEvents = std::move(screenEvents);
        services.catalog = std::make_unique<FakeAppCatalog>();
        services.frontmost = std::make_unique<FakeFrontmostAppSource>();
        auto history = std::make_unique<InMemoryHistoryStore>();
        m_history = history.get();
        services.history = std::move(history);
        services.autostart = std::make_unique<FakeAutostartBackend>();
        services.notifications = std::make_unique<FakeNotificationServerProbe>();
        services.windowList = std::make_unique<FakeWindowList>();
        services.reduceMotion = std::make_unique<FakeReduceMotion>();
        auto compositor = std::make_unique<FakeCompositorSource>(true);
        m_compositor = compositor.get();
        services.compositor = std::move(compositor);
        auto overlays = std::make_unique<test::FakeOverlayFactory>();
        m_overlays = overlays.get();
        services.overlayWindows = std::move(overlays);
        services.animationClock = std::make_unique<FakeMonotonicClock>(kAnimationStart);
        services.random = &m_random;
        services.cpuUsage = std::make_unique<FakeProcessCpuUsage>();
        services.perfLog = std::make_unique<SanPerfLog>(false, *services.animationClock, *services.cpuUsage,
                                                        [](const QString&) {});
        services.renderDiagnostics = std::make_unique<SanRenderDiagnostics>(false, [](const QString&) {});
        services.appScan = [this] { return m_installedApps; };

        m_delegate = std::make_unique<AppDelegate>(std::move(services));
        m_delegate->setTrayProbe([] { return true; });
        SanSettings settings = m_delegate->coordinator().settings();
        settings.hasCompletedOnboarding = onboarded;
        SanCoordinatorTestAccess(m_delegate->coordinator()).publishSettings(settings);
        return *m_delegate;
    }

    void TearDown() override { m_delegate.reset(); }

    ScopedEnv m_noRenderDiag{"SAN_RENDER_DIAG", std::nullopt};
    ScopedEnv m_tracker{"SAN_APP_USAGE_TRACKER", std::nullopt};
    SplitMix64Generator m_random{3};
    QList<DesktopApp> m_installedApps; // what the application picker lists
    std::unique_ptr<AppDelegate> m_delegate;
    FakeScreenEventSource* m_screenEvents = nullptr;
    test::FakeOverlayFactory* m_overlays = nullptr;
    FakeCompositorSource* m_compositor = nullptr;
    InMemoryKeyValueStore* m_defaults = nullptr;
    InMemoryHistoryStore* m_history = nullptr;
};

// Construction builds the coordinator and the alert controller but puts nothing on screen and
// starts none of the delegate's timers.
TEST_F(AppDelegateTest, ConstructionShowsNothing)
{
    AppDelegate& d = make(true);
    EXPECT_EQ(d.menuBarController(), nullptr);
    EXPECT_EQ(d.mainWindow(), nullptr);
    EXPECT_EQ(d.strongAlertController().window(), nullptr);
    EXPECT_FALSE(d.timersRunning());
}

// A later launch installs the tray and both timers and opens the main window after a short delay;
// a first run shows the onboarding instead, and its finish opens the main window.
TEST_F(AppDelegateTest, LaunchOpensTheMainWindowByOnboardingState)
{
    AppDelegate& later = make(true);
    later.applicationDidFinishLaunching();
    EXPECT_NE(later.menuBarController(), nullptr);
    EXPECT_TRUE(later.timersRunning());
    EXPECT_EQ(later.mainWindow(), nullptr);
    EXPECT_EQ(later.onboardingController().window(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return later.mainWindow() && later.mainWindow()->isVisible(); }));

    AppDelegate& first = make(false);
    first.applicationDidFinishLaunching();
    EXPECT_TRUE(first.timersRunning());
    QPointer<OnboardingWindow> onboarding = first.onboardingController().window();
    ASSERT_NE(onboarding, nullptr);
    EXPECT_TRUE(onboarding->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(first.mainWindow(), nullptr) << "no main window during onboarding";

    for (int i = 0; i < 4; ++i)
        onboarding->view()->goForward();
    EXPECT_TRUE(first.coordinator().settings().hasCompletedOnboarding);
    ASSERT_TRUE(test::waitUntil([&] { return first.mainWindow() && first.mainWindow()->isVisible(); }));
    EXPECT_EQ(first.onboardingController().window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(onboarding.isNull());
}

// The main window is made once, sized by the screen, titled "Velmora"; closing only hides it and
// the next show brings back the same window.
TEST_F(AppDelegateTest, MainWindowIsCreatedOnceAndSurvivesClosing)
{
    AppDelegate& d = make(true);
    d.showMainWindow();
    QPointer<MainWindow> window = d.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
    const QSize expected = MainWindowGeometry::pixelSize(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(window->size(), expected);
    EXPECT_EQ(window->minimumSize(), expected);
    EXPECT_EQ(window->maximumSize(), expected);

    EXPECT_FALSE(window->close());
    QCoreApplication::processEvents();
    ASSERT_NE(window, nullptr) << "closing must not destroy the window";
    EXPECT_FALSE(window->isVisible());

    d.showMainWindow();
    EXPECT_EQ(d.mainWindow(), window.data());
    EXPECT_TRUE(window->isVisible());
}

// The gear on the dashboard's title plaque opens the main window's settings drawer, on the next
// turn, so the press is handled whole first.
TEST_F(AppDelegateTest, GearOpensTheSettingsDrawer)
{
    AppDelegate& d = make(true);
    d.showMainWindow();
    auto* view = qobject_cast<MainWindowView*>(d.mainWindow()->content());
    ASSERT_NE(view, nullptr);
    auto* home = qobject_cast<HomePage*>(view->homePage());
    ASSERT_NE(home, nullptr);
    home->plaque()->gearButton()->click();
    EXPECT_FALSE(view->isSettingsOpen()) << "the drawer opens on the next turn";
    ASSERT_TRUE(test::waitUntil([&] { return view->isSettingsOpen(); }));
}

// The main window runs on the services it was given: the settings' application picker lists the
// services' scan, and the home page's tentacles time themselves by the services' animation clock.
TEST_F(AppDelegateTest, MainWindowRunsOnTheGivenServices)
{
    const DesktopApp notes{QStringLiteral("org.example.Notes"), QStringLiteral("Notes"), {}, {}, {}};
    m_installedApps = {notes};
    AppDelegate& d = make(true);
    d.showMainWindow();
    auto* view = qobject_cast<MainWindowView*>(d.mainWindow()->content());
    ASSERT_NE(view, nullptr);
    auto* home = qobject_cast<HomePage*>(view->homePage());
    ASSERT_NE(home, nullptr);

    // The page brings its cards up to date only while its window is on screen.
    ASSERT_TRUE(test::waitUntil([] { return MainWindowVisibility::shared().isAnimating(); }));
    SanCoordinatorTestAccess(d.coordinator()).debugSetSan(40);
    CenterEyeView* eye = home->sanCard()->eye();
    ASSERT_TRUE(test::waitUntil([&] { return eye->field() != nullptr; }));
    EXPECT_DOUBLE_EQ(eye->field()->startedAt(), kAnimationStart);

    view->openDrawerIfClosed();
    ASSERT_NE(view->drawer(), nullptr);
    MonitorListSettingsView* list = view->drawer()->page()->monitorList();
    ASSERT_NE(list, nullptr);
    list->openAppPicker();
    ASSERT_NE(list->appPicker(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->appPicker() && !list->appPicker()->model().apps().isEmpty(); }));
    EXPECT_EQ(list->appPicker()->model().apps(), QList<DesktopApp>{notes});
}

// "Open the main window" from the popover or the end of onboarding is handled on the next turn,
// so its sender may close itself first.
TEST_F(AppDelegateTest, OpenMainWindowNoticeShowsTheWindowOnTheNextTurn)
{
    AppDelegate& d = make(true);
    d.applicationDidFinishLaunching();
    Q_EMIT AppEvents::shared().openMainWindow();
    EXPECT_EQ(d.mainWindow(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(d.mainWindow(), nullptr);
    EXPECT_TRUE(d.mainWindow()->isVisible());
}

// The render tick refreshes the tray title from the coordinator's SAN.
TEST_F(AppDelegateTest, RenderTickRefreshesTheTrayTitle)
{
    AppDelegate& d = make(true);
    d.applicationDidFinishLaunching();
    SanCoordinatorTestAccess(d.coordinator()).debugSetSan(69.5);
    d.renderTick();
    ASSERT_TRUE(d.menuBarController()->title().has_value());
    EXPECT_EQ(d.menuBarController()->title()->text, QStringLiteral("SAN 70"));
}

// The render tick drives the edge overlays: SAN already low at the first tick shows the edge layer
// at once, and a locked
// screen takes it away at the next tick.
TEST_F(AppDelegateTest, RenderTickDrivesTheEdgeOverlays)
{
    AppDelegate& d = make(true);
    d.applicationDidFinishLaunching();
    EXPECT_EQ(m_overlays->counts.created, 0);
    SanCoordinatorTestAccess(d.coordinator()).debugSetSan(40);
    d.renderTick();
    ASSERT_NE(d.edgeOverlayController().edgeWindow(), nullptr);
    EXPECT_TRUE(static_cast<test::FakeOverlayFactory::Window*>(d.edgeOverlayController().edgeWindow())->isShown());
    m_screenEvents->lock();
    ASSERT_TRUE(test::waitUntil([&] { return d.coordinator().screenObserver().isScreenLocked(); }));
    d.renderTick();
    EXPECT_EQ(d.edgeOverlayController().edgeWindow(), nullptr);
    EXPECT_EQ(m_overlays->counts.alive, 0);
    EXPECT_EQ(d.edgeOverlayController().phase(), ThemedOverlayController::LifecyclePhase::waiting);
}

// The render tick drives the desktop rifts too: below SAN 90 in a drawn theme they are switched on
// with a window of their own, and a locked screen switches them off.
TEST_F(AppDelegateTest, RenderTickDrivesTheDesktopRifts)
{
    AppDelegate& d = make(true);
    d.applicationDidFinishLaunching();
    SanSettings settings = d.coordinator().settings();
    settings.theme = SanSettings::ThemeKind::pixel;
    settings.edgeEffectLevel = SanSettings::EdgeEffectLevel::medium;
    SanCoordinatorTestAccess(d.coordinator()).publishSettings(settings);
    SanCoordinatorTestAccess(d.coordinator()).debugSetSan(60);
    d.renderTick();
    EXPECT_TRUE(d.riftController().enabled());
    ASSERT_NE(d.riftController().window(), nullptr);
    EXPECT_NE(d.riftController().window()->content(), nullptr);
    EXPECT_TRUE(d.riftController().nextSpawnAt().has_value());
    m_screenEvents->lock();
    ASSERT_TRUE(test::waitUntil([&] { return d.coordinator().screenObserver().isScreenLocked(); }));
    d.renderTick();
    EXPECT_FALSE(d.riftController().enabled());
    EXPECT_EQ(d.riftController().window(), nullptr);
}

QStringList g_renderLines;

void captureRenderLines(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArrayView(context.category) == "velmora.san.render")
        g_renderLines.append(message);
}

// The launch notes "[SAN-RENDER] diagnostics enabled" only when SAN_RENDER_DIAG is exactly "1".
TEST_F(AppDelegateTest, RenderDiagnosticsLineOnlyForExactlyOne)
{
    const std::pair<std::optional<QByteArray>, bool> cases[] = {
        {QByteArray("1"), true}, {QByteArray("true"), false}, {QByteArray("0"), false},
        {QByteArray(" 1"), false}, {std::nullopt, false}};
    for (const auto& [value, logged] : cases) {
        ScopedEnv diag("SAN_RENDER_DIAG", value);
        g_renderLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureRenderLines);
        make(true).applicationDidFinishLaunching();
        qInstallMessageHandler(previous);
        EXPECT_EQ(g_renderLines, logged ? QStringList{QStringLiteral("[SAN-RENDER] diagnostics enabled")} : QStringList{})
            << (value ? value->constData() : "unset");
    }
}

// An alert is shown when one is pending and no alert window is up, never a second one.
TEST_F(AppDelegateTest, AlertRuleShowsOnlyAPendingAlertWithoutAWindow)
{
    using R = AlertEvent::Reason;
    struct Case
    {
        PendingAlertReason pending;
        bool windowUp;
        std::optional<R> shown;
    };
    const Case cases[] = {
        {std::nullopt, false, std::nullopt},
        {std::nullopt, true, std::nullopt},
        {R::sanBelow20, false, R::sanBelow20},
        {R::continuousWork4h, false, R::continuousWork4h},
        {R::sanBelow20, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDelegate::alertToShow(c.pending, c.windowUp), c.shown);
}

// The alert tick opens one window for a pending alert, keeps it while it is up, and after the
// answer a later alert gets a new window.
TEST_F(AppDelegateTest, AlertTickShowsOneWindowPerAlert)
{
    AppDelegate& d = make(true);
    d.alertTick();
    EXPECT_EQ(d.strongAlertController().window(), nullptr);

    SanCoordinatorTestAccess(d.coordinator()).debugTriggerAlert(AlertEvent::Reason::sanBelow20);
    d.alertTick();
    QPointer<StrongAlertView> first = d.strongAlertController().window();
    ASSERT_NE(first, nullptr);
    d.alertTick();
    EXPECT_EQ(d.strongAlertController().window(), first.data());

    StrongAlertController::handleResponse(&d.strongAlertController(), &d.coordinator(),
                                          AlertEvent::Response::snoozed);
    EXPECT_EQ(d.strongAlertController().window(), nullptr);
    d.alertTick();
    EXPECT_EQ(d.strongAlertController().window(), nullptr) << "no alert is pending after the answer";

    SanCoordinatorTestAccess(d.coordinator()).debugTriggerAlert(AlertEvent::Reason::continuousWork4h);
    d.alertTick();
    ASSERT_NE(d.strongAlertController().window(), nullptr);
    EXPECT_NE(d.strongAlertController().window(), first.data());
}

// Each alert window is translucent only while a compositing manager runs: without one its clear
// parts would be drawn black.
TEST_F(AppDelegateTest, AlertWindowFollowsTheCompositor)
{
    AppDelegate& d = make(true);
    for (bool running : {true, false, true}) {
        m_compositor->setRunning(running);
        SanCoordinatorTestAccess(d.coordinator()).debugTriggerAlert(AlertEvent::Reason::sanBelow20);
        d.alertTick();
        QPointer<StrongAlertView> window = d.strongAlertController().window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->testAttribute(Qt::WA_TranslucentBackground), running);
        StrongAlertController::handleResponse(&d.strongAlertController(), &d.coordinator(),
                                              AlertEvent::Response::snoozed);
        ASSERT_TRUE(test::waitUntil([&] { return window.isNull() || !window->isVisible(); }));
    }
}

// The alert window up when a compositing manager stops or starts is replaced at once by one of
// the other kind for the same alert, without waiting for the next alert.
TEST_F(AppDelegateTest, AlertWindowUpFollowsTheCompositor)
{
    AppDelegate& d = make(true);
    SanCoordinatorTestAccess(d.coordinator()).debugTriggerAlert(AlertEvent::Reason::sanBelow20);
    d.alertTick();
    QPointer<StrongAlertView> before = d.strongAlertController().window();
    ASSERT_NE(before, nullptr);
    for (bool running : {false, true}) {
        m_compositor->setRunning(running);
        QPointer<StrongAlertView> now = d.strongAlertController().window();
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now.data(), before.data()) << "running " << running;
        EXPECT_EQ(now->testAttribute(Qt::WA_TranslucentBackground), running);
        EXPECT_EQ(now->margin(), running ? StrongAlertView::kShadowMargin : 0);
        EXPECT_EQ(now->reason(), AlertEvent::Reason::sanBelow20);
        ASSERT_TRUE(test::waitUntil([&] { return before.isNull() || !before->isVisible(); }));
        before = now;
    }
    EXPECT_EQ(d.coordinator().pendingAlertReason(), AlertEvent::Reason::sanBelow20);
}

// Quitting ends the event loop with 0 although the main window and the alert window refuse a
// user's close, and the last SAN, the last active time and the work tracker are written first.
// Both ways in are covered: the tray's quit button and a plain application quit.
TEST_F(AppDelegateTest, QuitEndsTheLoopThroughRefusingWindowsAndSaves)
{
    enum class Way { trayButton, applicationQuit };
    for (Way way : {Way::trayButton, Way::applicationQuit}) {
        AppDelegate& d = make(false);
        d.applicationDidFinishLaunching(); // a first run: the onboarding is up, and refuses closes
        d.showMainWindow();
        SanCoordinatorTestAccess(d.coordinator()).debugTriggerAlert(AlertEvent::Reason::sanBelow20);
        d.alertTick();
        ASSERT_NE(d.strongAlertController().window(), nullptr);
        ASSERT_NE(d.onboardingController().window(), nullptr);
        ASSERT_TRUE(d.mainWindow()->isVisible());
        m_history->saveCurrentValue(-1.0);
        m_defaults->remove(WorkSessionTracker::key);

        QTimer::singleShot(0, &d, [&d, way] {
            if (way == Way::trayButton)
                Q_EMIT d.menuBarController()->quitRequested();
            else
                QCoreApplication::quit();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
        watchdog.start(5000);
        EXPECT_EQ(QApplication::exec(), 0) << "way " << int(way);
        EXPECT_TRUE(d.isQuitting());
        EXPECT_EQ(m_history->loadCurrentValue(), d.coordinator().currentSan());
        EXPECT_TRUE(m_history->loadLastActiveDate().has_value());
        EXPECT_TRUE(m_defaults->value(WorkSessionTracker::key).has_value());
    }
}

// Velmora names itself: with no entry of its own in any data folder (a run from the build
// folder), the program's catalog still knows "velmora" as "Velmora" with its own icon.
TEST(ProgramCatalog, KnowsVelmoraWithoutAnInstalledEntry)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ScopedEnv dataHome("XDG_DATA_HOME", empty.path().toUtf8());
    ScopedEnv dataDirs("XDG_DATA_DIRS", empty.path().toUtf8());
    const std::unique_ptr<DesktopAppCatalog> catalog = AppServices::makeDesktopCatalog();
    const std::optional<DesktopApp> own = catalog->app(QStringLiteral("velmora"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name, QStringLiteral("Velmora"));
    EXPECT_EQ(own->exec, QStringLiteral("velmora"));
    EXPECT_EQ(AppIdResolver(*catalog).resolve(WindowFacts{{}, QStringLiteral("velmora"), {}, QStringLiteral("velmora"),
                                                          QStringLiteral("velmora"), QStringLiteral("velmora")}),
              QStringLiteral("velmora"));
    AppIconCache icons(catalog.get());
    const std::optional<QIcon> icon = icons.icon(QStringLiteral("velmora"));
    ASSERT_TRUE(icon);
    EXPECT_FALSE(icon->pixmap(32, 32).isNull());
}

} // namespace
} // namespace velmora
