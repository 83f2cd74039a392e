#include "shell/AppDelegate.h"

#include "core/AppEvents.h"
#include "core/BrowserURLDetector.h"
#include "core/SanHistoryStoring.h"
#include "core/ScreenStateObserver.h"
#include "dashboard/HomePage.h"
#include "effects/EffectsLog.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SystemRandomSource.h"
#include "effects/DesktopRiftOverlayController.h"
#include "effects/RiftCanvas.h"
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
#include "platform/WindowListSource.h"
#include "platform/linux/DBusNotificationServerProbe.h"
#include "platform/linux/DBusPortalSettings.h"
#include "platform/linux/DesktopAppCatalog.h"
#include "platform/linux/PortalReduceMotion.h"
#include "platform/linux/SteadyClock.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/X11WindowCoverage.h"
#include "platform/linux/XdgAutostartBackend.h"
#include "settings/MainWindowView.h"
#include "settings/OnboardingController.h"
#include "settings/OnboardingWindow.h"
#include "shell/DesktopOverlayWindows.h"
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
#include <QDBusConnection>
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
    return SanCoordinator::Services{*s.clock, *s.defaults, *s.idle, *s.media, *s.screenEvents, *s.frontmost,
                                    browser, std::move(s.history), nullptr, nullptr};
}

// The application picker reads the application folders afresh, on its own thread, each time it
// opens (from the onboarding or from the settings).
AppScan installedAppScan()
{
    return [] { return DesktopAppCatalog().apps(); };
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
    // Long lists (the application picker) read icons by name in the desktop's icon theme, listed
    // afresh for each list so that newly installed icons are found.
    AppIconLoader::setLocatorFactory(
        [search = AppServices::desktopIconSearch()] { return std::make_shared<XdgIconTheme>(search); });

    if (!m_services.notifications)
        m_services.notifications = std::make_unique<DBusNotificationServerProbe>();
    m_onboardingController = std::make_unique<OnboardingController>(m_services.catalog.get(), installedAppScan(),
                                                                     *m_services.notifications);
    followCompositor();
    createEdgeOverlayController();
    createRiftController();
    m_strongAlertController = std::make_unique<StrongAlertController>();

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
        SanRenderDiagnostics::shared().ensureTimer();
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
    // Asked at each alert: a compositor may have started or stopped since the last one.
    m_strongAlertController->setTranslucentWindows(m_services.compositor->isRunning());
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
    if (!m_services.windowList) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        m_services.windowList = std::make_unique<X11WindowList>(QByteArray(), screen ? screen->devicePixelRatio() : 1.0);
    }
    if (!m_services.reduceMotion) {
        if (!m_services.portalSettings)
            m_services.portalSettings = std::make_unique<DBusPortalSettings>(QDBusConnection::sessionBus());
        m_services.reduceMotion = std::make_unique<PortalReduceMotion>(*m_services.portalSettings);
    }
    if (!m_services.overlayWindows)
        m_services.overlayWindows = std::make_unique<DesktopOverlayWindows>(*m_services.compositor);
    m_animationClock = std::make_unique<SteadyClock>();
    const ScreenStateObserver& screen = m_coordinator->screenObserver();
    m_edgeOverlayController = std::make_unique<ThemedOverlayController>(ThemedOverlayController::Services{
        *m_services.clock, *m_animationClock, SystemRandomSource::forThisThread(),
        SystemRandomSource::forThisThread(), *m_services.frontmost, *m_services.windowList,
        *m_services.overlayWindows, *m_services.reduceMotion, *m_services.compositor, SanPerfLog::shared(),
        SanRenderDiagnostics::shared(), [&screen] { return screen.isScreenLocked(); }, {}, {}});
}

void AppDelegate::createRiftController()
{
    const ScreenStateObserver& screen = m_coordinator->screenObserver();
    Clock& clock = *m_services.clock;
    MonotonicClock& animationClock = *m_animationClock;
    m_riftController = std::make_unique<DesktopRiftOverlayController>(DesktopRiftOverlayController::Services{
        clock, SystemRandomSource::forThisThread(), *m_services.overlayWindows, *m_services.reduceMotion,
        *m_services.compositor, SanPerfLog::shared(), SanRenderDiagnostics::shared(),
        [&clock, &animationClock](RiftViewState& state) -> std::unique_ptr<QWidget> {
            return std::make_unique<RiftCanvas>(state, clock, animationClock, SystemRandomSource::forThisThread(),
                                                SanRenderDiagnostics::shared());
        },
        [&screen] { return screen.isScreenLocked(); }, {}});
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
    if (!m_services.autostart)
        m_services.autostart = std::make_unique<XdgAutostartBackend>(XdgAutostartBackend::locationsFromEnvironment());
    auto* home = new HomePage(*m_coordinator, MainWindowVisibility::shared(), *m_services.clock);
    auto* view =
        new MainWindowView(*m_coordinator, home, *m_services.autostart, m_services.catalog.get(), installedAppScan());
    // Queued: the gear that asks is in the middle of its own press handling.
    connect(home, &HomePage::openSettingsRequested, view, &MainWindowView::openDrawerIfClosed, Qt::QueuedConnection);
    m_mainWindow->setContent(view);
    m_mainWindow->setFixedSize(size);
    m_mainWindow->move(MainWindowGeometry::centredOrigin(size, visible.value_or(QRect(QPoint(0, 0), size))));
    // Without a compositor, X11 tells when the window is fully covered; on-screen tracking then
    // counts that as off screen.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !m_windowCoverage)
        m_windowCoverage = std::make_unique<X11WindowCoverage>();
    MainWindowVisibility::shared().setCoverageSource(m_windowCoverage.get());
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
    m_coordinator->flush();
    m_services.defaults->flush();
}

void AppDelegate::quit()
{
    prepareForQuit();
    QCoreApplication::quit();
}

} // namespace velmora
