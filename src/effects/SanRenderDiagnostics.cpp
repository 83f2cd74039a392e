#include "effects/SanRenderDiagnostics.h"

#include "core/NumberText.h"
#include "effects/EffectsLog.h"

#include <QStringList>

namespace velmora {

namespace {

QString average(double sum, int count) { return NumberText::fixed(count > 0 ? sum / count : 0.0, 2); }

} // namespace

SanRenderDiagnostics::SanRenderDiagnostics(bool enabled, Sink sink) : m_enabled(enabled), m_sink(std::move(sink))
{
    m_timer.setInterval(timerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SanRenderDiagnostics::flush);
}

std::unique_ptr<SanRenderDiagnostics> SanRenderDiagnostics::writingToLog()
{
    return std::make_unique<SanRenderDiagnostics>(
        enabledByEnvironment(), [](const QString& line) { qCInfo(lcEffectsRender).noquote() << line; });
}

bool SanRenderDiagnostics::enabledByEnvironment() { return qgetenv("SAN_RENDER_DIAG") == "1"; }

SanRenderDiagnostics::FieldStats& SanRenderDiagnostics::field(const QString& tag)
{
    return m_fields[tag.isEmpty() ? QStringLiteral("tentacle") : tag];
}

void SanRenderDiagnostics::noteRiftWindowCreated()
{
    if (!m_enabled)
        return;
    m_riftStats.windowsCreated += 1;
    ensureTimer();
}

void SanRenderDiagnostics::noteRiftSpawn(int liveRifts)
{
    if (!m_enabled)
        return;
    m_riftStats.spawns += 1;
    m_riftStats.active = liveRifts;
    ensureTimer();
}

void SanRenderDiagnostics::noteRiftRemove(int liveRifts)
{
    if (!m_enabled)
        return;
    m_riftStats.removes += 1;
    m_riftStats.active = liveRifts;
    ensureTimer();
}

void SanRenderDiagnostics::noteFieldAppear(const QString& tag, const QUuid& id)
{
    if (!m_enabled)
        return;
    FieldStats& stats = field(tag);
    if (!stats.activeIDs.contains(id)) {
        stats.activeIDs.insert(id);
        stats.appears += 1;
    }
    ensureTimer();
}

void SanRenderDiagnostics::noteFieldDisappear(const QString& tag, const QUuid& id)
{
    if (!m_enabled)
        return;
    FieldStats& stats = field(tag);
    if (stats.activeIDs.remove(id))
        stats.disappears += 1;
    ensureTimer();
}

void SanRenderDiagnostics::noteLoopBuild(const QString& tag, double ms, int frames, int firstChains, int firstSegments)
{
    if (!m_enabled)
        return;
    FieldStats& stats = field(tag);
    stats.loopBuilds += 1;
    stats.loopBuildMs += ms;
    stats.loopBuildFrames = frames;
    stats.loopBuildChains = firstChains;
    stats.loopBuildSegments = firstSegments;
    ensureTimer();
}

void SanRenderDiagnostics::noteLoopCompose(const QString& tag, int chains, int segments, double ms)
{
    if (!m_enabled)
        return;
    FieldStats& stats = field(tag);
    stats.loopComposes += 1;
    stats.loopComposeMs += ms;
    stats.loopComposeChains = chains;
    stats.loopComposeSegments = segments;
    ensureTimer();
}

void SanRenderDiagnostics::noteHostCreate(const QString& tag)
{
    if (!m_enabled)
        return;
    m_hostCreates[tag] += 1;
    ensureTimer();
}

void SanRenderDiagnostics::ensureTimer()
{
    if (m_enabled && !m_timer.isActive())
        m_timer.start();
}

QString SanRenderDiagnostics::formatFieldStats(const QString& tag, const FieldStats& s)
{
    const auto n = [](int v) { return QString::number(v); };
    return tag + QStringLiteral("{active=") + n(int(s.activeIDs.size())) + QStringLiteral(",appear=") + n(s.appears) +
           QStringLiteral(",disappear=") + n(s.disappears) + QStringLiteral(",builds=") + n(s.loopBuilds) +
           QStringLiteral(",buildMs=") + average(s.loopBuildMs, s.loopBuilds) + QStringLiteral(",cacheFrames=") +
           n(s.loopBuildFrames) + QStringLiteral(",chains=") + n(s.loopBuildChains) + QStringLiteral(",segs=") +
           n(s.loopBuildSegments) + QStringLiteral(",compose=") + n(s.loopComposes) + QStringLiteral(",composeMs=") +
           average(s.loopComposeMs, s.loopComposes) + QStringLiteral(",composeChains=") + n(s.loopComposeChains) +
           QStringLiteral(",composeSegs=") + n(s.loopComposeSegments) + QLatin1Char('}');
}

QString SanRenderDiagnostics::formatHostCreates() const
{
    if (m_hostCreates.isEmpty())
        return {};
    QStringList parts;
    for (auto it = m_hostCreates.cbegin(); it != m_hostCreates.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + QString::number(it.value());
    return QStringLiteral("hosts{") + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

void SanRenderDiagnostics::flush()
{
    if (!m_enabled)
        return;
    QStringList fieldParts;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        fieldParts << formatFieldStats(it.key(), it.value());
    const QString fieldPart = fieldParts.isEmpty() ? QStringLiteral("fields=none") : fieldParts.join(QLatin1Char(' '));
    QStringList tail;
    if (const QString hosts = formatHostCreates(); !hosts.isEmpty())
        tail << hosts;
    tail << fieldPart;

    m_sink(QStringLiteral("[SAN-RENDER] rift{active=%1,spawns=%2,removes=%3,windows=%4} ")
               .arg(m_riftStats.active)
               .arg(m_riftStats.spawns)
               .arg(m_riftStats.removes)
               .arg(m_riftStats.windowsCreated) +
           tail.join(QLatin1Char(' ')));

    for (FieldStats& stats : m_fields) {
        stats.appears = 0;
        stats.disappears = 0;
        stats.loopBuilds = 0;
        stats.loopBuildMs = 0;
        stats.loopComposes = 0;
        stats.loopComposeMs = 0;
    }
    m_riftStats.spawns = 0;
    m_riftStats.removes = 0;
    m_riftStats.windowsCreated = 0;
    m_hostCreates.clear();
}

} // namespace velmora
