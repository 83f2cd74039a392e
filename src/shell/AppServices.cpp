#include "shell/AppServices.h"

#include "core/FileHistoryStore.h"
#include "core/SanHistoryStoring.h"
#include "platform/AppCatalog.h"
#include "platform/AutostartBackend.h"
#include "platform/BrowserTabSource.h"
#include "platform/Clock.h"
#include "platform/CompositorSource.h"
#include "platform/FixedCompositorSource.h"
#include "platform/FrontmostAppSource.h"
#include "platform/IdleDetector.h"
#include "platform/KeyValueStore.h"
#include "platform/MediaActivityDetector.h"
#include "platform/NotificationServerProbe.h"
#include "platform/PortalSettings.h"
#include "platform/ReduceMotionSource.h"
#include "platform/ScreenEventSource.h"
#include "platform/WindowListSource.h"
#include "platform/WindowCoverageSource.h"
#include "effects/OverlayWindow.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SystemRandomSource.h"
#include "platform/linux/ActiveWindowWatcher.h"
#include "platform/linux/DBusNotificationServerProbe.h"
#include "platform/linux/DBusPortalSettings.h"
#include "platform/linux/DesktopAppCatalog.h"
#include "platform/linux/LinuxBrowserTabSource.h"
#include "platform/linux/LinuxSensors.h"
#include "platform/linux/PortalReduceMotion.h"
#include "platform/linux/ProcessCpuSampler.h"
#include "platform/linux/SqliteKeyValueStore.h"
#include "platform/linux/SteadyClock.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/X11BrowserWindowInspector.h"
#include "platform/linux/X11CompositorSource.h"
#include "platform/linux/X11OverlaySurface.h"
#include "platform/linux/X11WindowCoverage.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/XdgAutostartBackend.h"
#include "platform/linux/XdgIconTheme.h"
#include "shell/DesktopOverlayWindows.h"
#include "ui_kit/NativeGeometry.h"
#include "ui_kit/UiKitResources.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>

namespace velmora {

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

std::unique_ptr<CompositorSource> makeCompositorSource()
{
    const QString platform = QGuiApplication::platformName();
    if (onX11())
        return std::make_unique<X11CompositorSource>();
    // A Wayland compositor draws every window itself; other platforms (offscreen) have no desktop.
    return std::make_unique<FixedCompositorSource>(platform.startsWith(QLatin1String("wayland")));
}

// Where application icons are looked up by name: the icon theme and folders Qt's own theme icons
// come from, and the "pixmaps" folders beside them.
XdgIconTheme::Search desktopIconSearch()
{
    XdgIconTheme::Search search;
    search.theme = QIcon::themeName().isEmpty() ? QIcon::fallbackThemeName() : QIcon::themeName();
    const QString iconsSuffix = QStringLiteral("/icons");
    for (const QString& path : QIcon::themeSearchPaths()) {
        if (!QDir::isAbsolutePath(path))
            continue; // Qt's own resources hold no application icons
        search.baseDirs << path;
        if (path.endsWith(iconsSuffix))
            search.pixmapDirs << path.chopped(iconsSuffix.size()) + QStringLiteral("/pixmaps");
    }
    for (const QString& path : QIcon::fallbackSearchPaths())
        if (QDir::isAbsolutePath(path))
            search.pixmapDirs << path;
    search.pixmapDirs.removeDuplicates();
    return search;
}

} // namespace

AppServices::AppServices() = default;
AppServices::AppServices(AppServices&&) noexcept = default;
AppServices& AppServices::operator=(AppServices&&) noexcept = default;
AppServices::~AppServices() = default;

std::unique_ptr<DesktopAppCatalog> AppServices::makeDesktopCatalog()
{
    initUiKitResources();
    DesktopAppCatalog::Environment environment = DesktopAppCatalog::Environment::fromProcess();
    QFile own(QStringLiteral(":/velmora/velmora.desktop"));
    if (own.open(QIODevice::ReadOnly)) {
        environment.ownId = QStringLiteral("velmora");
        environment.ownEntry = own.readAll();
    }
    return std::make_unique<DesktopAppCatalog>(std::move(environment));
}

AppServices AppServices::makeLinux()
{
    AppServices s;
    s.clock = std::make_unique<SystemClock>();
    s.defaults = SqliteKeyValueStore::openUserDefaults();
    s.idle = LinuxSensors::makeIdleDetector();
    s.media = LinuxSensors::makeMediaActivityDetector();
    s.screenEvents = LinuxSensors::makeScreenEventSource();
    auto catalog = makeDesktopCatalog();
    s.frontmost = std::make_unique<ActiveWindowWatcher>(*catalog);
    s.catalog = std::move(catalog);
    const QString home = qEnvironmentVariable("HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome))
        configHome.clear();
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        s.tabSource = std::make_unique<LinuxBrowserTabSource>(home, configHome,
                                                              std::make_unique<X11BrowserWindowInspector>());
    s.history = FileHistoryStore::makeDefault(*s.clock);
    s.autostart = std::make_unique<XdgAutostartBackend>(XdgAutostartBackend::locationsFromEnvironment());
    s.notifications = std::make_unique<DBusNotificationServerProbe>();
    s.portalSettings = std::make_unique<DBusPortalSettings>(QDBusConnection::sessionBus());
    s.compositor = makeCompositorSource();
    s.windowList = std::make_unique<X11WindowList>(QByteArray(), &NativeGeometry::toLogical);
    s.reduceMotion = std::make_unique<PortalReduceMotion>(*s.portalSettings);
    s.overlayWindows = std::make_unique<DesktopOverlayWindows>(*s.compositor);
    // Without a compositor, X11 tells when the main window is fully covered; on-screen tracking
    // then counts that as off screen.
    if (onX11()) {
        s.windowCoverage = std::make_unique<X11WindowCoverage>();
        s.mainWindowSurfaces = [](quint32 parent, const QRect& devicePixels) -> std::unique_ptr<OverlaySurface> {
            return X11OverlaySurface::createChild(QByteArray(), parent, devicePixels);
        };
    }

    s.animationClock = std::make_unique<SteadyClock>();
    s.random = &SystemRandomSource::forThisThread();
    s.cpuUsage = std::make_unique<ProcessCpuSampler>();
    s.perfLog = SanPerfLog::writingToLog(*s.animationClock, *s.cpuUsage);
    s.renderDiagnostics = SanRenderDiagnostics::writingToLog();

    // The application picker reads the application folders afresh, on its own thread, each time
    // it opens (from the onboarding or from the settings).
    s.appScan = [] { return DesktopAppCatalog().apps(); };
    // Long lists (the application picker) read icons by name in the desktop's icon theme, listed
    // afresh for each list so that newly installed icons are found.
    s.iconLocators = [search = desktopIconSearch()] { return std::make_shared<XdgIconTheme>(search); };
    return s;
}

} // namespace velmora
