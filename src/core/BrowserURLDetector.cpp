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
    // Reverse-DNS application ids.
    App{"com.apple.Safari"_L1, "Safari"_L1, F::safari},
    App{"com.google.Chrome"_L1, "Google Chrome"_L1, F::chromium},
    App{"com.google.Chrome.canary"_L1, "Google Chrome Canary"_L1, F::chromium},
    App{"com.microsoft.edgemac"_L1, "Microsoft Edge"_L1, F::chromium},
    App{"com.microsoft.edgemac.Dev"_L1, "Microsoft Edge Dev"_L1, F::chromium},
    App{"com.brave.Browser"_L1, "Brave Browser"_L1, F::chromium},
    App{"company.thebrowser.Browser"_L1, "Arc"_L1, F::chromium},
    App{"com.vivaldi.Vivaldi"_L1, "Vivaldi"_L1, F::chromium},
    App{"com.operasoftware.Opera"_L1, "Opera"_L1, F::chromium},
    // Linux desktop-entry ids (Debian packages, vendor packages, Flatpak, snap). The Flatpak ids of
    // Chrome, Brave and Vivaldi are the reverse-DNS ids above.
    App{"firefox"_L1, "Firefox"_L1, F::firefox},
    App{"firefox-esr"_L1, "Firefox ESR"_L1, F::firefox},
    App{"org.mozilla.firefox"_L1, "Firefox"_L1, F::firefox},
    App{"firefox_firefox"_L1, "Firefox"_L1, F::firefox}, // snap: "<snap>_<app>"
    App{"chromium"_L1, "Chromium"_L1, F::chromium},
    App{"chromium-browser"_L1, "Chromium"_L1, F::chromium},
    App{"org.chromium.Chromium"_L1, "Chromium"_L1, F::chromium},
    App{"google-chrome"_L1, "Google Chrome"_L1, F::chromium},
    App{"microsoft-edge"_L1, "Microsoft Edge"_L1, F::chromium},
    App{"com.microsoft.Edge"_L1, "Microsoft Edge"_L1, F::chromium},
    App{"brave-browser"_L1, "Brave Browser"_L1, F::chromium},
    App{"vivaldi-stable"_L1, "Vivaldi"_L1, F::chromium},
    App{"opera"_L1, "Opera"_L1, F::chromium},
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

std::optional<QString> BrowserURLDetector::cachedHost(const QString& appId, qint64 pid, const QString& windowTitle)
{
    if (!m_enabled)
        return std::nullopt;
    const BrowserApp* app = browserApp(appId);
    if (!app || !m_source.canRead(app->family))
        return std::nullopt;

    const double now = m_clock.now();
    const auto it = m_cache.constFind(appId);
    const bool hasEntry = it != m_cache.cend();
    // An entry stamped in the future (the wall clock was set back) is as good as stale;
    // otherwise it would be served unchecked until the clock catches up.
    const double age = hasEntry ? now - it->fetchedAt : 0.0;
    const bool needsRefresh = !hasEntry || age >= kFreshSeconds || age < 0.0;
    if (needsRefresh && !m_inFlight.contains(appId))
        startQuery(BrowserTabQuery{appId, QString(app->appName), app->family, pid, windowTitle});

    if (hasEntry)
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
            this, [this, appId = query.appId, host = std::move(host)] { finishQuery(appId, host); },
            Qt::QueuedConnection);
    });
}

void BrowserURLDetector::finishQuery(const QString& appId, const std::optional<QString>& host)
{
    m_inFlight.remove(appId);
    // A failed read keeps the previous entry; being stale, it is tried again at the next call.
    if (const auto h = normalisedHost(host))
        m_cache.insert(appId, CacheEntry{*h, m_clock.now()});
}

} // namespace velmora
