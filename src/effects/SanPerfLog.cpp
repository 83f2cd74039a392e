#include "effects/SanPerfLog.h"

#include "core/NumberText.h"
#include "effects/EffectsLog.h"
#include "platform/MonotonicClock.h"
#include "platform/ProcessCpuUsage.h"

#include <QStringList>

#include <algorithm>

namespace velmora {

SanPerfLog::SanPerfLog(bool enabled, MonotonicClock& clock, ProcessCpuUsage& cpu, Sink sink)
    : m_enabled(enabled), m_clock(clock), m_cpu(cpu), m_sink(std::move(sink)), m_lastFrameFlushAt(clock.seconds())
{
    m_timer.setInterval(timerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SanPerfLog::flush);
}

std::unique_ptr<SanPerfLog> SanPerfLog::writingToLog(MonotonicClock& clock, ProcessCpuUsage& cpu)
{
    return std::make_unique<SanPerfLog>(enabledByEnvironment(), clock, cpu,
                                        [](const QString& line) { qCInfo(lcEffectsPerf).noquote() << line; });
}

bool SanPerfLog::enabledByEnvironment() { return qgetenv("SAN_PERF_LOG") == "1"; }

QString SanPerfLog::tagOrDefault(const QString& tag) { return tag.isEmpty() ? QStringLiteral("tentacle") : tag; }

void SanPerfLog::updateState(const SanSettings& settings, double san)
{
    if (!m_enabled)
        return;
    m_san = san;
    m_theme = settings.theme;
    m_intensity = settings.intensity(settings.theme);
    m_density = settings.density(settings.theme);
    ensureTimer();
}

void SanPerfLog::updateWindowSummary(const QString& summary)
{
    if (!m_enabled)
        return;
    m_windowSummary = summary;
    ensureTimer();
}

void SanPerfLog::updateEdgeSummary(const QString& summary)
{
    if (!m_enabled)
        return;
    m_edgeSummary = summary;
    ensureTimer();
}

void SanPerfLog::updateRiftSummary(const QString& summary)
{
    if (!m_enabled)
        return;
    m_riftSummary = summary;
    ensureTimer();
}

void SanPerfLog::recordFrame(const QString& tag, double physSeconds, double drawSeconds, int chains, int segments)
{
    if (!m_enabled)
        return;
    FrameStats& stats = m_frameStats[tagOrDefault(tag)];
    stats.frames += 1;
    stats.physMs += physSeconds * 1000;
    stats.drawMs += drawSeconds * 1000;
    stats.chains = chains;
    stats.segments = segments;
    ensureTimer();
}

void SanPerfLog::setTentacleState(const QString& tag, const QString& state)
{
    if (!m_enabled)
        return;
    m_tentacleStates[tagOrDefault(tag)] = state;
    ensureTimer();
}

void SanPerfLog::ensureTimer()
{
    if (m_enabled && !m_timer.isActive())
        m_timer.start();
}

QString SanPerfLog::formatFrameStats(const QString& tag, const FrameStats& stats, double period)
{
    const double phys = stats.frames < 1 ? 0.0 : stats.physMs / stats.frames;
    const double draw = stats.frames < 1 ? 0.0 : stats.drawMs / stats.frames;
    return tag + QStringLiteral("{fps=") + NumberText::fixed(stats.frames / period, 0) + QStringLiteral(",chains=") +
           QString::number(stats.chains) + QStringLiteral(",segs=") + QString::number(stats.segments) +
           QStringLiteral(",phys=") + NumberText::fixed(phys, 2) + QStringLiteral("ms,draw=") +
           NumberText::fixed(draw, 2) + QStringLiteral("ms}");
}

void SanPerfLog::flush()
{
    if (!m_enabled)
        return;
    const double cpu = m_cpu.percent();
    const double now = m_clock.seconds();
    if (!(cpu >= cpuThreshold) && m_lastLogAt && now - *m_lastLogAt < periodicInterval)
        return;
    m_lastLogAt = now;
    const double elapsed = now - m_lastFrameFlushAt;
    m_lastFrameFlushAt = now;

    // QMap iterates in ascending key order, which is the order the line lists tags in.
    QStringList frames;
    for (auto it = m_frameStats.cbegin(); it != m_frameStats.cend(); ++it)
        frames << formatFrameStats(it.key(), it.value(), std::max(elapsed, 0.001));
    QStringList states;
    for (auto it = m_tentacleStates.cbegin(); it != m_tentacleStates.cend(); ++it)
        states << it.key() + QLatin1Char('=') + it.value();
    QStringList tailParts;
    if (!frames.isEmpty())
        tailParts << frames.join(QLatin1Char(' '));
    if (!states.isEmpty())
        tailParts << states.join(QLatin1Char(' '));
    const QString tail = tailParts.isEmpty() ? QStringLiteral("none") : tailParts.join(QLatin1Char(' '));
    m_frameStats.clear();

    m_sink(QStringLiteral("[SAN-PERF] cpu=") + NumberText::fixed(cpu, 0) + QStringLiteral("% san=") +
           NumberText::fixed(m_san, 1) + QStringLiteral(" theme=") + rawValue(m_theme) + QStringLiteral(" intensity=") +
           NumberText::fixed(m_intensity, 2) + QStringLiteral(" density=") + NumberText::fixed(m_density, 2) +
           QLatin1Char(' ') + m_windowSummary + QLatin1Char(' ') + m_edgeSummary + QLatin1Char(' ') + m_riftSummary +
           QStringLiteral(" tentacles=") + tail);
}

} // namespace velmora
