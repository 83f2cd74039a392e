#include "core/BrowserURLDetector.h"
#include "core/EnvironmentSwitch.h"

#include <QThreadPool>

#include <array>

namespace velmora {
namespace {

using namespace Qt::StringLiterals;
using F = BrowserFamily;
using App = BrowserURLDetector::BrowserApp;

constexpr std::array kBrowserApps{
    // Reverse-DNS application ids. Chrome, Brave and Vivaldi use theirs as Flatpak ids too.
    App{"com.apple.Safari"_L1, "Safari"_L1, F::safari},
    App{"com.google.Chrome"_L1, "Google Chrome"_L1, F::chromium},
    App{"com.google.Chrome.canary"_L1, "Google Chrome Canary"_L1, F::chromium},
    App{"com.microsoft.edgemac"_L1, "Microsoft Edge"_L1, F::chromium},
    App{"com.microsoft.edgemac.Dev"_L1, "Microsoft Edge Dev"_L1, F::chromium},
    App{"com.brave.Browser"_L1, "Brave Browser"_L1, F::chromium},
    App{"company.thebrowser.Browser"_L1, "Arc"_L1, F::chromium},
    App{"com.vivaldi.Vivaldi"_L1, "Vivaldi"_L1, F::chromium},
    App{"com.operasoftware.Opera"_L1, "Opera"_L1, F::chromium},
    // Desktop-entry ids of the Debian and vendor packages, Flatpak and snap ("<snap>_<app>").
    App{"firefox"_L1, "Firefox"_L1, F::firefox},
    App{"firefox-esr"_L1, "Firefox ESR"_L1, F::firefox},
    App{"org.mozilla.firefox"_L1, "Firefox"_L1, F::firefox},
    App{"firefox_firefox"_L1, "Firefox"_L1, F::firefox},
    App{"chromium"_L1, "Chromium"_L1, F::chromium},
    App{"chromium-browser"_L1, "Chromium"_L1, F::chromium},
    App{"org.chromium.Chromium"_L1, "Chromium"_L1, F::chromium},
    App{"chromium_chromium"_L1, "Chromium"_L1, F::chromium},
    App{"google-chrome"_L1, "Google Chrome"_L1, F::chromium},
    App{"google-chrome-beta"_L1, "Google Chrome Beta"_L1, F::chromium},
    App{"google-chrome-unstable"_L1, "Google Chrome Dev"_L1, F::chromium},
    App{"com.google.ChromeDev"_L1, "Google Chrome Dev"_L1, F::chromium},
    App{"microsoft-edge"_L1, "Microsoft Edge"_L1, F::chromium},
    App{"microsoft-edge-beta"_L1, "Microsoft Edge Beta"_L1, F::chromium},
    App{"microsoft-edge-dev"_L1, "Microsoft Edge Dev"_L1, F::chromium},
    App{"com.microsoft.Edge"_L1, "Microsoft Edge"_L1, F::chromium},
    App{"brave-browser"_L1, "Brave Browser"_L1, F::chromium},
    App{"brave-browser-beta"_L1, "Brave Browser Beta"_L1, F::chromium},
    App{"brave-browser-nightly"_L1, "Brave Browser Nightly"_L1, F::chromium},
    App{"vivaldi-stable"_L1, "Vivaldi"_L1, F::chromium},
    App{"vivaldi-snapshot"_L1, "Vivaldi Snapshot"_L1, F::chromium},
    App{"opera"_L1, "Opera"_L1, F::chromium},
    App{"opera-beta"_L1, "Opera Beta"_L1, F::chromium},
    App{"opera-developer"_L1, "Opera Developer"_L1, F::chromium},
    App{"com.opera.Opera"_L1, "Opera"_L1, F::chromium},
};

// Lower case, one leading "www." dropped; none when nothing is left.
std::optional<QString> normalisedHost(const std::optional<QString>& host)
{
    if (!host)
        return std::nullopt;
    QString h = host->toLower();
    if (h.startsWith(u"www."))
        h.remove(0, 4);
    if (h.isEmpty())
        return std::nullopt;
    return h;
}

} // namespace

BrowserURLDetector::BrowserURLDetector(const BrowserTabSource& source, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
    , m_pool(std::make_unique<QThreadPool>())
    , m_enabled(!switchedOffByEnvironment("SAN_BROWSER_URL_DETECTOR"))
{
    m_pool->setMaxThreadCount(4);
    m_executor = [pool = m_pool.get()](std::function<void()> task) { pool->start(std::move(task)); };
}

BrowserURLDetector::BrowserURLDetector(const BrowserTabSource& source, const Clock& clock, Executor executor,
                                       QObject* parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
    , m_executor(std::move(executor))
    , m_enabled(!switchedOffByEnvironment("SAN_BROWSER_URL_DETECTOR"))
{
}

BrowserURLDetector::~BrowserURLDetector()
{
    // A read still running posts its answer to this object; wait for it so that it never
    // reaches a destroyed one (answers already posted are dropped with the object).
    if (m_pool)
        m_pool->waitForDone();
}

std::span<const BrowserURLDetector::BrowserApp> BrowserURLDetector::browserApps()
{
    return kBrowserApps;
}

const BrowserURLDetector::BrowserApp* BrowserURLDetector::browserApp(const QString& appId)
{
    for (const BrowserApp& app : kBrowserApps)
        if (appId == app.appId)
            return &app;
    return nullptr;
}

std::optional<QString> BrowserURLDetector::cachedHost(const QString& appId, qint64 pid, const QString& windowTitle,
                                                      quint32 windowId)
{
    if (!m_enabled)
        return std::nullopt;
    const BrowserApp* app = browserApp(appId);
    if (!app || !m_source.canRead(app->family))
        return std::nullopt;

    const double now = m_clock.now();
    const auto it = m_cache.constFind(appId);
    // Another window's answer is not this window's: a private window must not show the site of
    // the window that was in front before it.
    const bool hasEntry = it != m_cache.cend() && (it->window == windowId || it->window == 0 || windowId == 0);
    // An entry stamped in the future (the wall clock was set back) is as good as stale;
    // otherwise it would be served unchecked until the clock catches up.
    const double age = hasEntry ? now - it->fetchedAt : 0.0;
    const bool needsRefresh = !hasEntry || it->host.isEmpty() || age >= kFreshSeconds || age < 0.0;
    if (needsRefresh && !m_inFlight.contains(appId))
        startQuery(BrowserTabQuery{appId, QString(app->appName), app->family, pid, windowTitle, windowId});

    if (hasEntry && !it->host.isEmpty())
        return it->host;
    return std::nullopt;
}

void BrowserURLDetector::startQuery(BrowserTabQuery query)
{
    m_inFlight.insert(query.appId);
    const BrowserTabSource* source = &m_source;
    m_executor([this, source, query = std::move(query)] {
        std::optional<QString> host = source->frontTabHost(query);
        QMetaObject::invokeMethod(
            this,
            [this, appId = query.appId, window = query.windowId, host = std::move(host)] {
                finishQuery(appId, window, host);
            },
            Qt::QueuedConnection);
    });
}

void BrowserURLDetector::finishQuery(const QString& appId, quint32 window, const std::optional<QString>& host)
{
    m_inFlight.remove(appId);
    // A failed read keeps the previous entry; being stale, it is tried again at the next call.
    // A read that found no site in front replaces it with none.
    if (host && host->isEmpty())
        m_cache.insert(appId, CacheEntry{QString(), m_clock.now(), window});
    else if (const auto h = normalisedHost(host))
        m_cache.insert(appId, CacheEntry{*h, m_clock.now(), window});
}

} // namespace velmora
