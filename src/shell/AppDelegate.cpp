#include "shell/AppDelegate.h"

#include "core/AppEvents.h"
#include "core/BrowserURLDetector.h"
#include "core/SanHistoryStoring.h"
#include "core/ScreenStateObserver.h"
#include "dashboard/HomePage.h"
#include "effects/EffectsLog.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/DesktopRiftOverlayController.h"
#include "effects/RiftCanvas.h"
#include "effects/TentacleField.h"
#include "effects/ThemedOverlayController.h"
#include "dashboard/MainWindowVisibility.h"
#include "platform/AppCatalog.h"
#include "platform/AutostartBackend.h"
#include "platform/BrowserTabSource.h"
#include "platform/Clock.h"
#include "platform/CompositorSource.h"
#include "platform/FrontmostAppSource.h"
#include "platform/IdleDetector.h"
#include "platform/KeyValueStore.h"
#include "platform/MediaActivityDetector.h"
#include "platform/NotificationServerProbe.h"
#include "platform/ReduceMotionSource.h"
#include "platform/ScreenEventSource.h"
#include "platform/MonotonicClock.h"
#include "platform/WindowCoverageSource.h"
#include "platform/WindowListSource.h"
#include "settings/MainWindowView.h"
#include "settings/OnboardingController.h"
#include "settings/OnboardingWindow.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowGeometry.h"
#include "shell/MenuBarController.h"
#include "shell/MenuBarPopoverView.h"
#include "shell/StrongAlertController.h"
#include "shell/StrongAlertView.h"
#include "shell/VelmoraApp.h"
#include "ui_kit/AppIconCache.h"
#include "ui_kit/AppIconLoader.h"
#include "ui_kit/UiKitResources.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QScreen>

namespace velmora {

namespace {

const QString kAppIconResource = QStringLiteral(":/velmora/images/velmora.svg");

SanCoordinator::Services coordinatorServices(AppServices& s, BrowserURLDetector* browser)
{
    return SanCoordinator::Services{.clock = *s.clock,
                                    .defaults = *s.defaults,
                                    .idle = *s.idle,
                                    .media = *s.media,
                                    .screenEvents = *s.screenEvents,
                                    .frontmost = *s.frontmost,
                                    .browser = browser,
                                    .history = std::move(s.history)};
}

// What the screen effects' tentacle fields draw from and report to.
TentacleField::Services tentacleServices(const AppServices& s)
{
    return TentacleField::Services::writingToLog(*s.random, *s.animationClock, *s.perfLog, *s.renderDiagnostics);
}

} // namespace

AppDelegate::AppDelegate(AppServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_browser(m_services.tabSource ? std::make_unique<BrowserURLDetector>(*m_services.tabSource, *m_services.clock)
                                     : nullptr)
    // Loads the settings, restores the last SAN and the work tracker and starts the core's timers.
    , m_coordinator(std::make_unique<SanCoordinator>(coordinatorServices(m_services, m_browser.get())))
    , m_renderTimer(this)
    , m_alertTimer(this)
{
    initUiKitResources();
    // Application icons come from the same catalog that names the frontmost window.
    AppIconCache::shared().setCatalog(m_services.catalog.get());
    // Long lists (the application picker) read icons by name where the services say.
    if (m_services.iconLocators)
        AppIconLoader::setLocatorFactory(m_services.iconLocators);

    m_onboardingController = std::make_unique<OnboardingController>(m_services.catalog.get(), m_services.appScan,
                                                                     *m_services.notifications);
    followCompositor();
    createEdgeOverlayController();
    createRiftController();
    m_strongAlertController = std::make_unique<StrongAlertController>();
    // The alert window is see-through only while a compositor draws it, also while it is up.
    m_strongAlertController->setTranslucentWindows(m_services.compositor->isRunning());
    connect(m_services.compositor.get(), &CompositorSource::runningChanged, m_strongAlertController.get(),
            &StrongAlertController::setTranslucentWindows);

    if (auto* app = qobject_cast<VelmoraApp*>(QCoreApplication::instance()))
        connect(app, &VelmoraApp::quitStarting, this, &AppDelegate::prepareForQuit);
    // Whoever ends the event loop, what the coordinator holds is written first.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        prepareForQuit();
        m_coordinator->flush();
    });
}

AppDelegate::~AppDelegate()
{
    AppIconCache::shared().setCatalog(nullptr); // the catalog goes with the services
    // Windows before the controllers and the coordinator they read.
    MainWindowVisibility::shared().attach(nullptr);
    MainWindowVisibility::shared().setCoverageSource(nullptr);
    m_mainWindow.reset();
    m_onboardingController.reset();
    m_strongAlertController.reset();
    m_menuBarController.reset();
    m_riftController.reset(); // its window goes with it
    m_edgeOverlayController.reset(); // its windows go with it
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;

    // Linux has no activation policy: the main window's taskbar entry is the program's face.
    setAppIcon();
    m_menuBarController = std::make_unique<MenuBarController>(*m_coordinator);
    connect(m_menuBarController.get(), &MenuBarController::quitRequested, this, &AppDelegate::quit);
    // The render diagnostics flush their counters every 15 s, when switched on.
    if (SanRenderDiagnostics::enabledByEnvironment()) {
        qCInfo(lcEffectsRender).noquote() << QStringLiteral("[SAN-RENDER] diagnostics enabled");
        m_services.renderDiagnostics->ensureTimer();
    }
    if (!m_coordinator->settings().hasCompletedOnboarding)
        m_onboardingController->show(*m_coordinator);

    // Whole-second timers: every once-a-second timer of the program fires in one wake-up.
    m_renderTimer.setTimerType(Qt::VeryCoarseTimer);
    m_alertTimer.setTimerType(Qt::VeryCoarseTimer);
    m_renderTimer.setInterval(kTickIntervalMs);
    connect(&m_renderTimer, &QTimer::timeout, this, &AppDelegate::renderTick);
    m_renderTimer.start();
    m_alertTimer.setInterval(kTickIntervalMs);
    connect(&m_alertTimer, &QTimer::timeout, this, &AppDelegate::alertTick);
    m_alertTimer.start();

    // Queued: the popover may close itself right after asking.
    m_openWindowObserver = connect(&AppEvents::shared(), &AppEvents::openMainWindow, this,
                                   &AppDelegate::showMainWindow, Qt::QueuedConnection);

    // The settings are read afresh: the first-run window may have changed them.
    if (m_coordinator->settings().hasCompletedOnboarding)
        QTimer::singleShot(kFirstShowDelayMs, this, &AppDelegate::showMainWindow);
}

void AppDelegate::setAppIcon()
{
    if (!QFile::exists(kAppIconResource))
        return;
    const QIcon icon(kAppIconResource);
    // An unreadable picture leaves the icon as it was.
    if (icon.pixmap(64, 64).isNull())
        return;
    QApplication::setWindowIcon(icon);
}

void AppDelegate::renderTick()
{
    if (m_menuBarController)
        m_menuBarController->refreshTitle();
    const double san = m_coordinator->currentSan();
    const SanSettings& settings = m_coordinator->settings();
    m_edgeOverlayController->update(san, settings);
    // The rift controller decides itself whether rifts run.
    m_riftController->update(san, settings.theme, settings.themeColor, settings.respectReduceMotion,
                             settings.edgeEffectLevel);
}

std::optional<AlertEvent::Reason> AppDelegate::alertToShow(const PendingAlertReason& pending, bool alertWindowUp)
{
    if (!pending || alertWindowUp)
        return std::nullopt;
    return pending;
}

void AppDelegate::alertTick()
{
    const std::optional<AlertEvent::Reason> reason =
        alertToShow(m_coordinator->pendingAlertReason(), m_strongAlertController->window() != nullptr);
    if (!reason)
        return;
    m_strongAlertController->show(*reason, *m_coordinator);
}

void AppDelegate::followCompositor()
{
    // The effect controllers take their windows down themselves; the log tells why once per change.
    const CompositorSource& compositor = *m_services.compositor;
    if (!compositor.isRunning())
        qCWarning(lcEffectsOverlay).noquote()
            << QStringLiteral("[SAN-OVERLAY] no compositing manager: the screen effects stay off");
    connect(&compositor, &CompositorSource::runningChanged, this, [](bool running) {
        if (running)
            qCInfo(lcEffectsOverlay).noquote()
                << QStringLiteral("[SAN-OVERLAY] a compositing manager runs: the screen effects may show");
        else
            qCWarning(lcEffectsOverlay).noquote()
                << QStringLiteral("[SAN-OVERLAY] the compositing manager stopped: the screen effects are taken "
                                  "down and stay off");
    });
}

void AppDelegate::createEdgeOverlayController()
{
    const ScreenStateObserver& screen = m_coordinator->screenObserver();
    m_edgeOverlayController = std::make_unique<ThemedOverlayController>(ThemedOverlayController::Services{
        .clock = *m_services.clock,
        .animationClock = *m_services.animationClock,
        .random = *m_services.random,
        .layoutRandom = *m_services.random,
        .frontmost = *m_services.frontmost,
        .windowList = *m_services.windowList,
        .overlays = *m_services.overlayWindows,
        .reduceMotion = *m_services.reduceMotion,
        .compositor = *m_services.compositor,
        .perfLog = *m_services.perfLog,
        .renderDiagnostics = *m_services.renderDiagnostics,
        .screenLocked = [&screen] { return screen.isScreenLocked(); }});
}

void AppDelegate::createRiftController()
{
    const ScreenStateObserver& screen = m_coordinator->screenObserver();
    Clock& clock = *m_services.clock;
    MonotonicClock& animationClock = *m_services.animationClock;
    RandomSource& random = *m_services.random;
    m_riftController = std::make_unique<DesktopRiftOverlayController>(DesktopRiftOverlayController::Services{
        .clock = clock,
        .random = random,
        .overlays = *m_services.overlayWindows,
        .reduceMotion = *m_services.reduceMotion,
        .compositor = *m_services.compositor,
        .perfLog = *m_services.perfLog,
        .renderDiagnostics = *m_services.renderDiagnostics,
        .makeCanvas = [&clock, &animationClock, &random,
                       eyeFields = tentacleServices(m_services)](RiftViewState& state) -> std::unique_ptr<QWidget> {
            return std::make_unique<RiftCanvas>(state, clock, animationClock, random, eyeFields);
        },
        .screenLocked = [&screen] { return screen.isScreenLocked(); }});
}

void AppDelegate::showMainWindow()
{
    if (!m_mainWindow)
        createMainWindow();
    if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void AppDelegate::createMainWindow()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().constFirst();
    const std::optional<QRect> visible = screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt;
    const QSize size = MainWindowGeometry::pixelSize(visible);

    m_mainWindow = std::make_unique<MainWindow>(m_trayProbe);
    m_mainWindow->setQuitting(m_quitting);
    // The root view: the dashboard with its settings drawer (closed).
    auto* home = new HomePage(*m_coordinator, MainWindowVisibility::shared(), *m_services.clock,
                              CenterEyeView::Services{.clock = m_services.animationClock.get(),
                                                      .random = m_services.random,
                                                      .field = tentacleServices(m_services)});
    home->setSurfaceFactory(m_services.mainWindowSurfaces);
    auto* view = new MainWindowView(*m_coordinator, home, *m_services.autostart, m_services.catalog.get(),
                                    m_services.appScan);
    // Queued: the gear that asks is in the middle of its own press handling.
    connect(home, &HomePage::openSettingsRequested, view, &MainWindowView::openDrawerIfClosed, Qt::QueuedConnection);
    m_mainWindow->setContent(view);
    m_mainWindow->setFixedSize(size);
    m_mainWindow->move(MainWindowGeometry::centredOrigin(size, visible.value_or(QRect(QPoint(0, 0), size))));
    // Without a compositor, the desktop may tell when the window is fully covered; on-screen
    // tracking then counts that as off screen.
    MainWindowVisibility::shared().setCoverageSource(m_services.windowCoverage.get());
    MainWindowVisibility::shared().attach(m_mainWindow.get());
}

void AppDelegate::prepareForQuit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    if (m_mainWindow)
        m_mainWindow->setQuitting(true);
    m_onboardingController->prepareForQuit();
    m_strongAlertController->prepareForQuit();
}

void AppDelegate::saveNow()
{
    m_coordinator->saveBeforeSuddenEnd();
}

void AppDelegate::quit()
{
    prepareForQuit();
    QCoreApplication::quit();
}

} // namespace velmora
