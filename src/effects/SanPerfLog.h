#pragma once

#include "core/SanSettings.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class MonotonicClock;
class ProcessCpuUsage;

// What the effects are doing and what they cost, as a throttled "[SAN-PERF]" line: every 12 s,
// or every 2 s while the process uses 80 % CPU or more. Off unless SAN_PERF_LOG is exactly "1";
// when off every recorder returns at once. Main thread only.
class SanPerfLog final : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(const QString& line)>;

    struct FrameStats
    {
        int frames = 0;
        double physMs = 0;
        double drawMs = 0;
        int chains = 0;
        int segments = 0;
    };

    static constexpr double cpuThreshold = 80;
    static constexpr double periodicInterval = 12;
    static constexpr int timerIntervalMs = 2000;

    SanPerfLog(bool enabled, MonotonicClock& clock, ProcessCpuUsage& cpu, Sink sink);

    // A collector switched by the environment, writing to the effects' log.
    static std::unique_ptr<SanPerfLog> writingToLog(MonotonicClock& clock, ProcessCpuUsage& cpu);
    // True when SAN_PERF_LOG is exactly "1".
    static bool enabledByEnvironment();

    bool isEnabled() const { return m_enabled; }

    void updateState(const SanSettings& settings, double san);
    void updateWindowSummary(const QString& summary);
    void updateEdgeSummary(const QString& summary);
    void updateRiftSummary(const QString& summary);
    const QString& windowSummary() const { return m_windowSummary; }
    const QString& edgeSummary() const { return m_edgeSummary; }
    const QString& riftSummary() const { return m_riftSummary; }
    // One simulated tentacle frame: its physics and drawing time in seconds and its size.
    void recordFrame(const QString& tag, double physSeconds, double drawSeconds, int chains, int segments);
    // "realtime" or "loop".
    void setTentacleState(const QString& tag, const QString& state);

    // Starts the 2 s flush timer unless it runs.
    void ensureTimer();
    bool timerRunning() const { return m_timer.isActive(); }
    // Writes a line when the CPU is busy or 12 s have passed since the last one.
    void flush();

    static QString formatFrameStats(const QString& tag, const FrameStats& stats, double period);

private:
    static QString tagOrDefault(const QString& tag);

    const bool m_enabled;
    MonotonicClock& m_clock;
    ProcessCpuUsage& m_cpu;
    Sink m_sink;
    QTimer m_timer;
    std::optional<double> m_lastLogAt;
    double m_lastFrameFlushAt;
    QMap<QString, FrameStats> m_frameStats;
    QMap<QString, QString> m_tentacleStates;
    double m_san = 100;
    SanSettings::ThemeKind m_theme = SanSettings::ThemeKind::tendril;
    double m_intensity = 0;
    double m_density = 0;
    QString m_windowSummary = QStringLiteral("window=none");
    QString m_edgeSummary = QStringLiteral("edge=none");
    QString m_riftSummary = QStringLiteral("rift=none");
};

} // namespace velmora
