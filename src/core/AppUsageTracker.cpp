#include "core/AppUsageTracker.h"

#include "core/AppUsageStoring.h"
#include "core/BrowserURLDetector.h"
#include "platform/Clock.h"
#include "platform/FrontmostAppSource.h"
#include "platform/IdleDetector.h"
#include "platform/MediaActivityDetector.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

AppUsageTracker::AppUsageTracker(std::weak_ptr<AppUsageStoring> store, FrontmostAppSource& frontmost,
                                 BrowserURLDetector* browser, const IdleDetector& idle,
                                 const MediaActivityDetector& media, const Clock& clock, double sampleInterval,
                                 double idleThresholdSeconds, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_frontmost(frontmost)
    , m_browser(browser)
    , m_idle(idle)
    , m_media(media)
    , m_clock(clock)
    , m_sampleInterval(sampleInterval)
    , m_idleThresholdSeconds(idleThresholdSeconds)
    , m_timer(this)
{
    // A non-finite or non-positive interval would make a busy or broken timer; one second is
    // the floor that keeps the loop idle.
    const double ms = std::isfinite(sampleInterval) ? sampleInterval * 1000.0 : 5000.0;
    m_timer.setInterval(int(std::clamp(ms, 1000.0, 86400000.0)));
    m_timer.setTimerType(Qt::VeryCoarseTimer); // on whole seconds, with the other timers
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_clock.now()); });
}

AppUsageTracker::~AppUsageTracker() = default;

void AppUsageTracker::start()
{
    stop();
    m_timer.start();
    tick(m_clock.now());
}

void AppUsageTracker::stop()
{
    m_timer.stop();
    m_lastSampleAt.reset();
    m_lastBundleId.reset();
    m_lastName.reset();
}

bool AppUsageTracker::inputActive() const
{
    // Media is asked only once input has been idle for the threshold.
    return m_idle.secondsSinceLastInput() < m_idleThresholdSeconds || m_media.isMediaPlaying();
}

void AppUsageTracker::tick(double now)
{
    const std::optional<FrontmostApp> front = m_frontmost.frontmostApplication();
    const QString appId = front ? front->id : QString();
    const QString appName = front ? front->name : QString();

    QString key = appId;
    QString name = appName;
    std::optional<QString> host;
    if (m_browser && front && BrowserURLDetector::isSupportedBrowser(appId)) {
        const std::optional<QString> cached = m_browser->cachedHost(appId, front->pid, front->windowTitle, front->windowId);
        if (cached && !cached->isEmpty()) {
            key = QStringLiteral("web.") + *cached;
            name = *cached;
            host = cached;
        }
    }

    Q_EMIT sampled(appId, host);

    if (m_lastSampleAt && m_lastBundleId && !m_lastBundleId->isEmpty()) {
        if (const std::shared_ptr<AppUsageStoring> store = m_store.lock()) {
            const double elapsed = now - *m_lastSampleAt;
            // The sample just taken says whether anything is in front now; asking the window
            // system a second time within the same sample would only repeat its round trips.
            if (elapsed > 0.0 && elapsed < kMaxBookedInterval && inputActive() && front.has_value()) {
                const QString bookedName = m_lastName ? *m_lastName : *m_lastBundleId;
                store->add(*m_lastBundleId, bookedName, elapsed, now);
            }
        }
    }

    m_lastSampleAt = now;
    m_lastBundleId = key;
    m_lastName = name;
}

} // namespace velmora
