#pragma once

#include "effects/TChain.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

struct Branch;
class MonotonicClock;
class RandomSource;
class SanPerfLog;

// All simulated tentacles of one tentacle field, the tuning the field hands it and the frame
// step. Times ("now") are seconds on the field's monotonic clock. Main thread only.
class TentacleSim final
{
public:
    // What the simulation draws from and writes to.
    struct Services
    {
        RandomSource* random = nullptr;
        SanPerfLog* perfLog = nullptr;
        // For the diagnostics' throttles.
        const MonotonicClock* clock = nullptr;
        // SAN_TENTACLE_PERF: the "[TF-LIFE]" and "[PERF …]" lines.
        bool tentaclePerf = false;
        std::function<void(const QString& line)> log;

        // The given sources, with the lines written to the effects' performance log and the
        // switch as the environment sets it (read once per process).
        static Services writingToLog(RandomSource& random, const MonotonicClock& clock, SanPerfLog& perfLog);
    };

    TentacleSim(double startDate, Services services);
    ~TentacleSim();
    TentacleSim(const TentacleSim&) = delete;
    TentacleSim& operator=(const TentacleSim&) = delete;

    // Fresh chains, one per branch in order; the next step counts its time from `now`.
    void install(const std::vector<Branch>& branches, double now);
    // Advances every chain to `now`: up to maxSubsteps ticks of about 1/60 s.
    void step(double now);
    // One live frame's physics and drawing seconds, for the performance log and the
    // SAN_TENTACLE_PERF line.
    void recordPerf(double physSeconds, double drawSeconds);

    // The time step for a frame at `now` after one at `last` (none: a first frame).
    static double frameDt(std::optional<double> last, double now);
    // Chain ticks for a time step.
    static int substeps(double dt, int maxSubsteps);

    RandomSource& random() const { return *m_services.random; }
    double startDate() const { return m_startDate; }
    std::optional<double> lastDate() const { return m_lastDate; }
    int jointCount() const;

    // Process-wide: live simulations and installs since launch (or the last reset).
    static int liveCount();
    static int installCount();
    static void resetProcessCounters();

    std::vector<TChain> chains;
    double swaySpeed = 1;
    double swayAmpScale = 1;
    double impulseScale = 1;
    int constraintIterations = 3;
    int maxSubsteps = 2;
    QString debugTag;
    // Outline scratch for the frame builder, emptied per tentacle with their capacity kept.
    std::vector<QPointF> leftPtsBuf;
    std::vector<QPointF> rightPtsBuf;

private:
    double now() const;

    Services m_services;
    double m_startDate;
    std::optional<double> m_lastDate;
    int m_perfFrameCount = 0;
    double m_perfPhysAccum = 0;
    double m_perfDrawAccum = 0;
    double m_perfLastReport = 0;
};

} // namespace velmora
