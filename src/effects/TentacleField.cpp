#include "effects/TentacleField.h"

#include "core/NumberText.h"
#include "effects/EffectsLog.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/TentacleEnhance.h"
#include "effects/TentacleFrameBuilder.h"
#include "platform/MonotonicClock.h"
#include "ui_kit/raster/TileCoverage.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// A growth duration must be positive: the clock divides by it.
constexpr double kShortestDuration = 0.001;

QString fixed(double v, int digits) { return NumberText::fixed(v, digits); }

QString point(QPointF p) { return QLatin1Char('(') + fixed(p.x(), 1) + QLatin1Char(',') + fixed(p.y(), 1) + QLatin1Char(')'); }

} // namespace

TentacleField::Services TentacleField::Services::writingToLog(RandomSource& random, const MonotonicClock& clock,
                                                              SanPerfLog& perfLog,
                                                              SanRenderDiagnostics& renderDiagnostics)
{
    Services s;
    s.sim = TentacleSim::Services::writingToLog(random, clock, perfLog);
    s.perfLog = &perfLog;
    s.renderDiagnostics = &renderDiagnostics;
    s.log = [](const QString& line) { qCInfo(lcEffectsPerf).noquote() << line; };
    return s;
}

TentacleField::TentacleField(MonotonicClock& clock, Services services, QWidget* parent)
    : EffectField(clock, 1000 / 24, parent)
    , m_services(std::move(services))
    , m_sim(std::make_unique<TentacleSim>(clock.seconds(), m_services.sim))
    , m_installedAt(clock.seconds())
    , m_loopStartDate(clock.seconds())
{
}

TentacleField::~TentacleField()
{
    if (m_shownAs)
        m_services.renderDiagnostics->noteFieldDisappear(*m_shownAs, m_diagnosticsID);
}

void TentacleField::setParams(TentacleFieldParams params)
{
    m_params = std::move(params);
    setFrameIntervalMs(static_cast<int>(std::lround(1000 / fps())));
    invalidateFrame();
}

double TentacleField::fps() const { return std::isfinite(m_params.fps) ? std::max(m_params.fps, 1.0) : 1.0; }

double TentacleField::duration() const
{
    return std::isfinite(m_params.duration) ? std::max(m_params.duration, kShortestDuration) : kShortestDuration;
}

TentacleFrameStyle TentacleField::style() const { return {m_params.lengthOverride, m_params.widthMultiplier, m_params.drawSuckers}; }

std::size_t TentacleField::recordingBytes() const
{
    std::size_t bytes = 0;
    for (const Recorded& r : m_loopFrames) {
        for (const TentacleRenderChain& part : r.parts) {
            bytes += sizeof(part) + part.outline.capacity() * sizeof(QPointF) + part.joints.capacity() * sizeof(Disc);
            for (std::size_t i = 0; i < 4; ++i)
                bytes += (part.shSuckers[i].capacity() + part.hiSuckers[i].capacity()) * sizeof(Disc);
        }
        for (const auto& joints : r.positions)
            bytes += joints.size() * sizeof(QPointF);
    }
    return bytes;
}

int TentacleField::pingPongFrame(qint64 tick, int forward, int recorded)
{
    if (recorded <= 0)
        return 0;
    const qint64 period = std::max<qint64>(2 * static_cast<qint64>(forward) - 2, 1);
    const qint64 phase = std::max<qint64>(tick, 0) % period;
    const qint64 d = phase < forward ? phase : period - phase;
    const double r = std::round(static_cast<double>(d) / std::max(forward - 1, 1) * (recorded - 1));
    return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(recorded - 1)));
}

void TentacleField::showEvent(QShowEvent* event)
{
    EffectField::showEvent(event);
    appearRegister();
}

void TentacleField::hideEvent(QHideEvent* event)
{
    EffectField::hideEvent(event);
    disappearUnregister();
}

void TentacleField::setShownByHost(bool shown)
{
    if (shown)
        appearRegister();
    else
        disappearUnregister();
}

void TentacleField::appearRegister()
{
    if (!m_shownAs) {
        m_shownAs = m_params.debugTag;
        m_services.renderDiagnostics->noteFieldAppear(*m_shownAs, m_diagnosticsID);
    }
    scheduleLoopCapture(resetToken());
}

void TentacleField::disappearUnregister()
{
    if (m_shownAs) {
        m_services.renderDiagnostics->noteFieldDisappear(*m_shownAs, m_diagnosticsID);
        m_shownAs.reset();
    }
}

void TentacleField::resetTokenChanged() { resetLoopState(); }

void TentacleField::resetLoopState()
{
    m_loopActive = false;
    m_loopFrames.clear();
    m_loopTimings.clear();
    m_lastLoggedRetreatStartedAt.reset();
    scheduleLoopCapture(resetToken());
}

void TentacleField::scheduleLoopCapture(const QUuid& token)
{
    if (!m_params.loopPlaybackAfter || m_pendingCapture == token)
        return;
    m_services.perfLog->setTentacleState(m_params.debugTag, QStringLiteral("realtime"));
    const double delay = std::isfinite(*m_params.loopPlaybackAfter) ? std::clamp(*m_params.loopPlaybackAfter, 0.0, 86400.0) : 0.0;
    m_pendingCapture = token;
    // The field is the timer's context: a capture pending when it goes away never runs.
    QTimer::singleShot(static_cast<int>(std::lround(delay * 1000)), this, [this, token] {
        if (m_pendingCapture == token)
            m_pendingCapture.reset();
        captureLoop(token);
    });
}

void TentacleField::captureLoop(const QUuid& token)
{
    if (token != resetToken())
        return;
    const double now = clock().seconds();
    buildLoopFrames(now);
    m_loopStartDate = now;
    m_loopActive = !m_loopFrames.empty();
    m_services.perfLog->setTentacleState(m_params.debugTag, m_loopActive ? QStringLiteral("loop") : QStringLiteral("realtime"));
}

void TentacleField::buildLoopFrames(double now)
{
    const double started = clock().seconds();
    const int n = std::max(8, m_params.loopFrameCount);
    const double f = fps();
    std::vector<Recorded> frames;
    frames.reserve(static_cast<std::size_t>(n));
    int firstChains = 0;
    int firstSegments = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            m_sim->step(now + i / f);
        TentacleRenderFrame frame = TentacleFrameBuilder::makeRenderFrame(*m_sim, style(), std::nullopt, 1);
        if (i == 0) {
            firstChains = frame.chains;
            firstSegments = frame.segments;
        }
        Recorded r;
        r.chains = frame.chains;
        r.segments = frame.segments;
        r.parts = std::move(frame.chainFrames);
        for (const TentacleRenderChain& part : r.parts)
            r.positions.push_back(m_sim->chains[part.sourceChain].pos);
        frames.push_back(std::move(r));
    }
    m_loopFrames = std::move(frames);
    m_loopStartDate = now;
    m_loopTimings = TentacleGenerator::makeLoopTimings(static_cast<int>(m_loopFrames.front().parts.size()), n);
    m_services.log(QStringLiteral("[SAN-JUMP] TentacleField[%1] buildLoopFrames: count=%2 fps=%3 loopStartDate=%4 chainsRecorded=%5")
                       .arg(m_params.debugTag)
                       .arg(n)
                       .arg(fixed(m_params.fps, 1), fixed(now, 3))
                       .arg(m_loopFrames.front().positions.size()));
    m_services.renderDiagnostics->noteLoopBuild(m_params.debugTag, (clock().seconds() - started) * 1000, n, firstChains,
                                                firstSegments);
}

EffectField::FrameReach TentacleField::prepareFrame(double now)
{
    if (m_installedToken != resetToken()) {
        m_sim->swaySpeed = m_params.swaySpeed;
        m_sim->swayAmpScale = m_params.swayAmpScale;
        m_sim->impulseScale = m_params.impulseScale;
        m_sim->constraintIterations = m_params.physicsIterations;
        m_sim->maxSubsteps = m_params.physicsMaxSubsteps;
        m_sim->debugTag = m_params.debugTag;
        m_sim->install(m_params.branches, now);
        m_installedToken = resetToken();
        m_installedAt = now;
    }
    const bool wasEmpty = m_frame.chainFrames.empty();
    m_liveTimes.reset();
    const RetreatTiming& r = retreat();
    if (r.retreating && r.startedAt && r.duration > 0)
        buildRetreat(now);
    else if (m_loopActive)
        buildLoopPlayback(now);
    else
        buildLive(now);
    TileCoverage tiles(size(), kTentacleReachTile);
    TentacleFrameBuilder::addReach(m_frame, tiles);
    // Tentacles move at every frame; only a field with none drawn stays as it is.
    return {tiles.region(), !(wasEmpty && m_frame.chainFrames.empty())};
}

void TentacleField::paintPreparedFrame(QPainter& painter)
{
    const double started = clock().seconds();
    TentacleFrameBuilder::drawFrame(painter, m_frame, m_params.themeColor, m_layer, paintsOntoClearLayer());
    // The sheen's clock is the field's own: seconds since it was made.
    if (m_params.useShaderEnhancement)
        TentacleEnhance::apply(painter, m_frame, clock().seconds() - m_sim->startDate(), 0.9,
                               SanSettings::themeColorHSB(m_params.themeColor));
    m_lastChains = m_frame.chains;
    m_lastSegments = m_frame.segments;
    if (m_liveTimes) {
        m_sim->recordPerf(m_liveTimes->first, m_liveTimes->second + clock().seconds() - started);
        m_liveTimes.reset();
    }
}

void TentacleField::buildLive(double now)
{
    const double t0 = clock().seconds();
    m_sim->step(now);
    const double t1 = clock().seconds();
    const double growth = std::max((now - m_installedAt) / duration(), 0.0);
    m_frame = TentacleFrameBuilder::makeRenderFrame(*m_sim, style(), std::nullopt, growth);
    m_liveTimes = std::pair(t1 - t0, clock().seconds() - t1);
}

void TentacleField::buildLoopPlayback(double now)
{
    const double started = clock().seconds();
    // Put together again in the last frame's parts, whose buffers are copied into.
    m_frame.restart();
    if (!m_loopFrames.empty() && !m_loopTimings.empty()) {
        const qint64 tick = static_cast<qint64>(std::floor(std::max(now - m_loopStartDate, 0.0) * fps()));
        const int recorded = static_cast<int>(m_loopFrames.size());
        for (std::size_t c = 0; c < m_loopTimings.size(); ++c) {
            const Recorded& frame = m_loopFrames[static_cast<std::size_t>(pingPongFrame(tick, m_loopTimings[c].forwardFrames, recorded))];
            if (c >= frame.parts.size())
                continue;
            // The pose goes back to the chain it was recorded from, so the simulation shows what
            // is on screen.
            const std::size_t source = frame.parts[c].sourceChain;
            if (source < m_sim->chains.size() && m_sim->chains[source].pos.size() == frame.positions[c].size())
                m_sim->chains[source].pos = frame.positions[c];
            m_frame.add(frame.parts[c]);
        }
    }
    m_services.renderDiagnostics->noteLoopCompose(m_params.debugTag, m_frame.chains, m_frame.segments,
                                                  (clock().seconds() - started) * 1000);
}

QPointF TentacleField::expectedHead(qint64 tick) const
{
    if (m_loopTimings.empty() || m_loopFrames.empty())
        return {};
    const int r = pingPongFrame(tick, m_loopTimings.front().forwardFrames, static_cast<int>(m_loopFrames.size()));
    const Recorded& frame = m_loopFrames[static_cast<std::size_t>(r)];
    if (frame.positions.empty() || frame.positions.front().empty())
        return {};
    return frame.positions.front().back();
}

void TentacleField::buildRetreat(double now)
{
    const RetreatTiming& r = retreat();
    if (m_lastLoggedRetreatStartedAt != r.startedAt) {
        const double elapsed = std::max(*r.startedAt - m_loopStartDate, 0.0);
        const qint64 tick = static_cast<qint64>(std::floor(elapsed * fps()));
        QPointF head;
        if (!m_sim->chains.empty() && !m_sim->chains.front().pos.empty())
            head = m_sim->chains.front().pos.back();
        const QPointF expected = expectedHead(tick);
        m_services.log(QStringLiteral("[SAN-JUMP] TentacleField[") + m_params.debugTag + QStringLiteral("] retreat begin: rt=") +
                       fixed(*r.startedAt, 3) + QStringLiteral(" loopElapsed=") + fixed(elapsed, 3) + QStringLiteral("s tick=") +
                       QString::number(tick) + QStringLiteral(" isLoopActive=") + (m_loopActive ? QStringLiteral("Y") : QStringLiteral("N")) +
                       QStringLiteral(" simHead=") + point(head) + QStringLiteral(" expectedHead=") + point(expected) +
                       QStringLiteral(" Δ=") + point(head - expected));
        m_lastLoggedRetreatStartedAt = r.startedAt;
    }
    const double p = (now - *r.startedAt) / r.duration;
    const double factor = !(p >= 0) ? 1.0 : p < 1 ? 1 - p : 0.0;
    m_frame = TentacleFrameBuilder::makeRenderFrame(*m_sim, style(), factor, 1);
}

} // namespace velmora
