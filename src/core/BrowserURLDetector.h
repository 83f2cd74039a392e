#pragma once

#include "platform/BrowserTabSource.h"
#include "platform/Clock.h"

#include <QHash>
#include <QLatin1StringView>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class QThreadPool;

namespace velmora {

// Supplies the host of the frontmost tab of a supported browser. Callers on the main thread
// are answered at once from a cache; a missing or 30 s old entry starts one background read
// per browser, whose result is handed back to the main thread queued.
class BrowserURLDetector final : public QObject
{
    Q_OBJECT

public:
    struct BrowserApp
    {
        QLatin1StringView appId; // matched exactly, case-sensitive
        QLatin1StringView appName;
        BrowserFamily family = BrowserFamily::chromium;
    };

    // Runs a task off the main thread. An injected executor must have run or dropped every
    // task before the detector is destroyed.
    using Executor = std::function<void(std::function<void()>)>;

    static constexpr double kFreshSeconds = 30.0;

    // Reads its queries on a thread pool of its own; the destructor waits for a running read.
    // The source and the clock must outlive the detector.
    BrowserURLDetector(const BrowserTabSource& source, const Clock& clock, QObject* parent = nullptr);
    BrowserURLDetector(const BrowserTabSource& source, const Clock& clock, Executor executor,
                       QObject* parent = nullptr);
    ~BrowserURLDetector() override;

    // The supported browsers: reverse-DNS application ids and desktop-entry ids.
    static std::span<const BrowserApp> browserApps();
    static const BrowserApp* browserApp(const QString& appId);
    static bool isSupportedBrowser(const QString& appId) { return browserApp(appId) != nullptr; }

    // False only when SAN_BROWSER_URL_DETECTOR is exactly "0"; read once, at construction.
    bool isEnabled() const { return m_enabled; }

    // The last known host of the browser's frontmost tab, fresh or stale, or none. Starts a
    // background read with the given window when the entry is missing or 30 s old and no read
    // of that browser is running. An answer belongs to the window it was read from (`windowId`,
    // 0 when unknown): another window of the browser gets none until its own read is in, so a
    // private window never shows the site of the window before it. A read that found no site
    // in front answers none and is read again at the next call. Main thread only.
    std::optional<QString> cachedHost(const QString& appId, qint64 pid = 0, const QString& windowTitle = {},
                                      quint32 windowId = 0);

    bool isQueryRunning(const QString& appId) const { return m_inFlight.contains(appId); }

private:
    struct CacheEntry
    {
        QString host; // empty: no site was in front
        double fetchedAt = 0.0;
        quint32 window = 0;
    };

    void startQuery(BrowserTabQuery query);
    void finishQuery(const QString& appId, quint32 window, const std::optional<QString>& host);

    const BrowserTabSource& m_source;
    const Clock& m_clock;
    std::unique_ptr<QThreadPool> m_pool;
    Executor m_executor;
    const bool m_enabled;
    QHash<QString, CacheEntry> m_cache;
    QSet<QString> m_inFlight;
};

} // namespace velmora
