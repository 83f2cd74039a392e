#include "shell/AppServices.h"

#include "core/FileHistoryStore.h"
#include "core/SanHistoryStoring.h"
#include "platform/AppCatalog.h"
#include "platform/AutostartBackend.h"
#include "platform/BrowserTabSource.h"
#include "platform/Clock.h"
#include "platform/FrontmostAppSource.h"
#include "platform/IdleDetector.h"
#include "platform/KeyValueStore.h"
#include "platform/MediaActivityDetector.h"
#include "platform/NotificationServerProbe.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenEventSource.h"
#include "platform/StorageLog.h"
#include "platform/linux/ActiveWindowWatcher.h"
#include "platform/linux/DesktopAppCatalog.h"
#include "platform/linux/LinuxBrowserTabSource.h"
#include "platform/linux/LinuxSensors.h"
#include "platform/linux/SqliteKeyValueStore.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/XdgAutostartBackend.h"

#include <QDir>

namespace velmora {

AppServices::AppServices() = default;
AppServices::AppServices(AppServices&&) noexcept = default;
AppServices& AppServices::operator=(AppServices&&) noexcept = default;
AppServices::~AppServices() = default;

namespace {

std::unique_ptr<KeyValueStore> makeUserDefaults()
{
    const std::optional<QString> path = ProgramFolder::userDefaultsPath();
    const std::optional<QString> folder = ProgramFolder::path();
    if (path && folder && ProgramFolder::ensure(*folder))
        return std::make_unique<SqliteKeyValueStore>(*path);
    qCWarning(lcStorage).noquote()
        << (path ? QStringLiteral("cannot create the program folder %1; settings and counters are kept in memory")
                       .arg(*folder)
                 : QStringLiteral("no home folder; settings and counters are kept in memory"));
    return std::make_unique<SqliteKeyValueStore>(QString());
}

} // namespace

AppServices AppServices::makeLinux()
{
    AppServices s;
    s.clock = std::make_unique<SystemClock>();
    s.defaults = makeUserDefaults();
    s.idle = LinuxSensors::makeIdleDetector();
    s.media = LinuxSensors::makeMediaActivityDetector();
    s.screenEvents = LinuxSensors::makeScreenEventSource();
    auto catalog = std::make_unique<DesktopAppCatalog>();
    s.frontmost = std::make_unique<ActiveWindowWatcher>(*catalog);
    s.catalog = std::move(catalog);
    const QString home = qEnvironmentVariable("HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome))
        configHome.clear();
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        s.tabSource = std::make_unique<LinuxBrowserTabSource>(home, configHome);
    s.history = FileHistoryStore::makeDefault(*s.clock);
    s.autostart = std::make_unique<XdgAutostartBackend>(XdgAutostartBackend::locationsFromEnvironment());
    return s;
}

} // namespace velmora
