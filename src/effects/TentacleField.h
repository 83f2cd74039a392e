#pragma once

#include "core/SanSettings.h"
#include "effects/Branch.h"
#include "effects/EffectField.h"
#include "effects/TentacleFrameBuilder.h"
#include "effects/TentacleGenerator.h"
#include "effects/TentacleRenderFrame.h"
#include "effects/TentacleSim.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class SanPerfLog;
class SanRenderDiagnostics;

// What a tentacle field is built with (every user sets all of it).
struct TentacleFieldParams
{
    std::vector<Branch> branches;
    double duration = 4;
    SanSettings::ThemeColor themeColor = SanSettings::ThemeColor::purple;
    double swaySpeed = 1;
    std::optional<double> lengthOverride;
    double widthMultiplier = 1;
    double swayAmpScale = 1;
    double impulseScale = 1;
    double fps = 24;
    QString debugTag;
    bool drawSuckers = true;
    bool useShaderEnhancement = true;
    int physicsIterations = 3;
    int physicsMaxSubsteps = 2;
    std::optional<double> loopPlaybackAfter;
    int loopFrameCount = 48;
};

// Simulated tentacles: live physics for their first seconds, then (after `loopPlaybackAfter`)
// a recording of a short stretch played back forward and back, every tentacle with its own
// loop length; a retreat shrinks them to their roots. Redraws `fps` times a second while shown
// and not paused.
class TentacleField final : public EffectField
{
    Q_OBJECT

public:
    struct Services
    {
        TentacleSim::Services sim;
        SanPerfLog* perfLog = nullptr;
        SanRenderDiagnostics* renderDiagnostics = nullptr;
        // The "[SAN-JUMP]" lines.
        std::function<void(const QString& line)> log;

        // The given sources and collectors, with the lines written to the effects' log.
        static Services writingToLog(RandomSource& random, const MonotonicClock& clock, SanPerfLog& perfLog,
                                     SanRenderDiagnostics& renderDiagnostics);
    };

    TentacleField(MonotonicClock& clock, Services services, QWidget* parent = nullptr);
    ~TentacleField() override;

    // Takes effect for the next install (a new reset token) and for drawing.
    void setParams(TentacleFieldParams params);
    const TentacleFieldParams& params() const { return m_params; }

    bool isLoopPlaybackActive() const { return m_loopActive; }
    std::size_t recordedFrames() const { return m_loopFrames.size(); }
    const std::vector<TentacleLoopTiming>& loopTimings() const { return m_loopTimings; }
    TentacleSim& sim() { return *m_sim; }
    // Chains and joints of the last frame drawn.
    int lastChains() const { return m_lastChains; }
    int lastSegments() const { return m_lastSegments; }
    // Bytes the recording holds (paths and positions), for the benchmark.
    std::size_t recordingBytes() const;

    // The recorded frame a tentacle with loop length `forward` shows at playback tick `tick`,
    // of `recorded` frames: forward, then back, without repeating the ends.
    static int pingPongFrame(qint64 tick, int forward, int recorded);

    // Records the loop now, as the delayed capture does.
    void captureLoop(const QUuid& token);

    // For a field that a host view paints itself and never shows: the field appears and
    // disappears with its host (render diagnostics, loop capture) as a shown field does.
    void setShownByHost(bool shown);

    // The side of the tiles a frame's reach is counted in: finer than the other themes', since
    // tentacles fill little of the tiles along them, and every pixel of the reach is cleared,
    // drawn, handed to the X server and composited again at every frame.
    static constexpr int kTentacleReachTile = 16;

protected:
    FrameReach prepareFrame(double now) override;
    void paintPreparedFrame(QPainter& painter) override;
    void resetTokenChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // One recorded frame: only the per-tentacle parts playback combines, each with the joint
    // positions of the chain it was drawn from.
    struct Recorded
    {
        std::vector<TentacleRenderChain> parts;
        std::vector<std::vector<QPointF>> positions;
        int chains = 0;
        int segments = 0;
    };

    void appearRegister();
    void disappearUnregister();
    void scheduleLoopCapture(const QUuid& token);
    void buildLoopFrames(double now);
    void resetLoopState();
    // Each builds the frame to paint into m_frame.
    void buildLive(double now);
    void buildLoopPlayback(double now);
    void buildRetreat(double now);
    QPointF expectedHead(qint64 tick) const;
    TentacleFrameStyle style() const;
    double fps() const;
    double duration() const;

    Services m_services;
    TentacleFieldParams m_params;
    std::unique_ptr<TentacleSim> m_sim;
    QUuid m_diagnosticsID = QUuid::createUuid();
    // The tag the field appeared under, while it is on screen.
    std::optional<QString> m_shownAs;
    double m_installedAt = 0;
    std::optional<QUuid> m_installedToken;
    bool m_loopActive = false;
    std::vector<Recorded> m_loopFrames;
    std::vector<TentacleLoopTiming> m_loopTimings;
    double m_loopStartDate = 0;
    std::optional<double> m_lastLoggedRetreatStartedAt;
    // The token a capture is already waiting for: appearing right after a reset asks twice.
    std::optional<QUuid> m_pendingCapture;
    QImage m_layer;
    // The frame built last, and for a live frame its physics and geometry times (seconds),
    // which the performance log gets with the drawing time once it is painted.
    TentacleRenderFrame m_frame;
    std::optional<std::pair<double, double>> m_liveTimes;
    int m_lastChains = 0;
    int m_lastSegments = 0;
};

} // namespace velmora
