#include "effects/TentacleSim.h"

#include "core/NumberText.h"
#include "effects/Branch.h"
#include "effects/EffectsLog.h"
#include "effects/SanPerfLog.h"
#include "platform/MonotonicClock.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// Shared by every simulation of the process; main thread only.
int g_live = 0;
int g_installs = 0;
std::optional<double> g_lastInstallLine;

constexpr double kTick = 1.0 / 60.0;

} // namespace

TentacleSim::Services TentacleSim::Services::writingToLog(RandomSource& random, const MonotonicClock& clock,
                                                          SanPerfLog& perfLog)
{
    static const bool perf = qgetenv("SAN_TENTACLE_PERF") == "1";
    Services s;
    s.random = &random;
    s.perfLog = &perfLog;
    s.clock = &clock;
    s.tentaclePerf = perf;
    s.log = [](const QString& line) { qCInfo(lcEffectsPerf).noquote() << line; };
    return s;
}

TentacleSim::TentacleSim(double startDate, Services services) : m_services(std::move(services)), m_startDate(startDate)
{
    ++g_live;
    if (m_services.tentaclePerf && m_services.log)
        m_services.log(QStringLiteral("[TF-LIFE] sim init  live=") + QString::number(g_live));
}

TentacleSim::~TentacleSim()
{
    --g_live;
    if (m_services.tentaclePerf && m_services.log)
        m_services.log(QStringLiteral("[TF-LIFE] sim deinit live=") + QString::number(g_live));
}

int TentacleSim::liveCount() { return g_live; }
int TentacleSim::installCount() { return g_installs; }

void TentacleSim::resetProcessCounters()
{
    g_installs = 0;
    g_lastInstallLine.reset();
}

double TentacleSim::now() const { return m_services.clock ? m_services.clock->seconds() : 0.0; }

int TentacleSim::jointCount() const
{
    int total = 0;
    for (const TChain& c : chains)
        total += static_cast<int>(c.pos.size());
    return total;
}

void TentacleSim::install(const std::vector<Branch>& branches, double at)
{
    ++g_installs;
    if (m_services.tentaclePerf && m_services.log) {
        const double wall = now();
        if (!g_lastInstallLine || wall - *g_lastInstallLine >= 5) {
            m_services.log(QStringLiteral("[TF-LIFE] installs=%1 live=%2 tag=%3 chains=%4")
                               .arg(g_installs)
                               .arg(g_live)
                               .arg(debugTag)
                               .arg(branches.size()));
            g_lastInstallLine = wall;
        }
    }
    chains.clear();
    chains.reserve(branches.size());
    for (const Branch& b : branches)
        chains.push_back(TChain::fromBranch(b, *this, at));
    m_lastDate = at;
}

double TentacleSim::frameDt(std::optional<double> last, double now)
{
    if (!last)
        return kTick;
    const double d = now - *last;
    return d < 0.05 ? std::max(d, 0.001) : 0.05;
}

int TentacleSim::substeps(double dt, int maxSubsteps)
{
    const double ticks = std::floor(dt / kTick);
    return std::max(1, std::min(maxSubsteps, ticks >= 1e6 ? 1000000 : static_cast<int>(std::max(ticks, 0.0))));
}

void TentacleSim::step(double at)
{
    const double dt = frameDt(m_lastDate, at);
    m_lastDate = at;
    const double t = at - m_startDate;
    const int k = substeps(dt, maxSubsteps);
    for (TChain& chain : chains)
        for (int i = 0; i < k; ++i)
            chain.step(t, *this);
}

void TentacleSim::recordPerf(double physSeconds, double drawSeconds)
{
    const int segs = jointCount();
    if (m_services.perfLog)
        m_services.perfLog->recordFrame(debugTag, physSeconds, drawSeconds, static_cast<int>(chains.size()), segs);
    if (!m_services.tentaclePerf || debugTag.isEmpty())
        return;
    m_perfPhysAccum += physSeconds;
    m_perfDrawAccum += drawSeconds;
    m_perfFrameCount += 1;
    const double wall = now();
    if (m_perfLastReport == 0) {
        m_perfLastReport = wall;
        return;
    }
    const double elapsed = wall - m_perfLastReport;
    if (elapsed < 5)
        return;
    const double frames = m_perfFrameCount;
    if (m_services.log)
        m_services.log(QStringLiteral("[PERF ") + debugTag + QStringLiteral("] chains=") + QString::number(chains.size()) +
                       QStringLiteral(" segs=") + QString::number(segs) + QStringLiteral(" fps=") +
                       NumberText::fixed(frames / elapsed, 0) + QStringLiteral(" physMs=") +
                       NumberText::fixed(m_perfPhysAccum / frames * 1000, 2) + QStringLiteral(" drawMs=") +
                       NumberText::fixed(m_perfDrawAccum / frames * 1000, 2));
    m_perfFrameCount = 0;
    m_perfPhysAccum = 0;
    m_perfDrawAccum = 0;
    m_perfLastReport = wall;
}

} // namespace velmora
