#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace velmora {

class AppUsageStoring;
class BrowserURLDetector;
class Clock;
class FrontmostAppSource;
class IdleDetector;
class MediaActivityDetector;

// Samples the frontmost application (and the host of a browser's frontmost tab) at a fixed
// interval, tells its owner what is in front, and books the time since the previous sample to
// what that sample found.
class AppUsageTracker final : public QObject
{
    Q_OBJECT
public:
    // The store is held weakly: once it is gone, bookings stop silently and samples go on.
    // `browser` may be null (no tab hosts). Every other reference must outlive the tracker.
    AppUsageTracker(std::weak_ptr<AppUsageStoring> store, FrontmostAppSource& frontmost, BrowserURLDetector* browser,
                    const IdleDetector& idle, const MediaActivityDetector& media, const Clock& clock,
                    double sampleInterval, double idleThresholdSeconds, QObject* parent = nullptr);
    ~AppUsageTracker() override;

    // Restarts the sampling timer and takes one sample at once (which books nothing).
    void start();
    // Stops sampling and forgets the previous sample.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // One sample at `now` (seconds since 1970).
    void tick(double now);

    double sampleInterval() const { return m_sampleInterval; }
    double idleThresholdSeconds() const { return m_idleThresholdSeconds; }
    std::optional<double> lastSampleAt() const { return m_lastSampleAt; }
    std::optional<QString> lastBundleId() const { return m_lastBundleId; }
    std::optional<QString> lastName() const { return m_lastName; }

    // Intervals at or above this many seconds (a sleep, a stall) are not booked.
    static constexpr double kMaxBookedInterval = 300.0;

Q_SIGNALS:
    // Every sample: the frontmost application's id (empty when none) and the tab host, if known.
    void sampled(const QString& appId, const std::optional<QString>& host);

private:
    bool inputActive() const;

    std::weak_ptr<AppUsageStoring> m_store;
    FrontmostAppSource& m_frontmost;
    BrowserURLDetector* m_browser;
    const IdleDetector& m_idle;
    const MediaActivityDetector& m_media;
    const Clock& m_clock;
    const double m_sampleInterval;
    const double m_idleThresholdSeconds;
    QTimer m_timer;
    std::optional<double> m_lastSampleAt;
    std::optional<QString> m_lastBundleId;
    std::optional<QString> m_lastName;
};

} // namespace velmora
