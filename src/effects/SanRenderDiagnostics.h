#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

namespace velmora {

// How often the effects build things, as one "[SAN-RENDER]" line every 15 s: rifts spawned and
// removed, tentacle fields appearing and disappearing, loop builds and compositions, hosting
// views created. Off unless SAN_RENDER_DIAG is exactly "1"; when off every recorder returns at
// once. Main thread only.
class SanRenderDiagnostics final : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(const QString& line)>;

    struct RiftStats
    {
        int spawns = 0;
        int removes = 0;
        int active = 0;
        int windowsCreated = 0;
    };

    struct FieldStats
    {
        QSet<QUuid> activeIDs;
        int appears = 0;
        int disappears = 0;
        int loopBuilds = 0;
        double loopBuildMs = 0;
        int loopBuildFrames = 0;
        int loopBuildChains = 0;
        int loopBuildSegments = 0;
        int loopComposes = 0;
        double loopComposeMs = 0;
        int loopComposeChains = 0;
        int loopComposeSegments = 0;
    };

    static constexpr int timerIntervalMs = 15000;

    SanRenderDiagnostics(bool enabled, Sink sink);

    // A collector switched by the environment, writing to the effects' log.
    static std::unique_ptr<SanRenderDiagnostics> writingToLog();
    // True when SAN_RENDER_DIAG is exactly "1".
    static bool enabledByEnvironment();

    bool isEnabled() const { return m_enabled; }

    void noteRiftWindowCreated();
    // A rift spawned or removed; `liveRifts` is the number alive afterwards.
    void noteRiftSpawn(int liveRifts);
    void noteRiftRemove(int liveRifts);
    void noteFieldAppear(const QString& tag, const QUuid& field);
    void noteFieldDisappear(const QString& tag, const QUuid& field);
    // A loop built in `ms`: its frame count and the chains and segments of its first frame
    // (0 and 0 when none was built).
    void noteLoopBuild(const QString& tag, double ms, int frames, int firstChains, int firstSegments);
    void noteLoopCompose(const QString& tag, int chains, int segments, double ms);
    void noteHostCreate(const QString& tag);

    // Starts the 15 s flush timer unless it runs.
    void ensureTimer();
    bool timerRunning() const { return m_timer.isActive(); }
    // Writes the line and resets the interval counters.
    void flush();

    static QString formatFieldStats(const QString& tag, const FieldStats& stats);
    QString formatHostCreates() const;
    int hostCreates(const QString& tag) const { return m_hostCreates.value(tag); }

    const RiftStats& riftStats() const { return m_riftStats; }
    const QMap<QString, FieldStats>& fields() const { return m_fields; }

private:
    FieldStats& field(const QString& tag);

    const bool m_enabled;
    Sink m_sink;
    QTimer m_timer;
    QMap<QString, FieldStats> m_fields;
    RiftStats m_riftStats;
    QMap<QString, int> m_hostCreates;
};

} // namespace velmora
