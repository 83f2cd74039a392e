#include "effects/ThemedOverlayController.h"

#include "effects/DesktopEdgeOverlayView.h"
#include "effects/EdgeEffectParams.h"
#include "effects/EffectsLog.h"
#include "effects/OverlayWindow.h"
#include "effects/RandomSource.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/TentacleEdgeWrapper.h"
#include "effects/TentacleGenerator.h"
#include "effects/WindowAttachedOverlayView.h"
#include "platform/Clock.h"
#include "platform/CompositorSource.h"
#include "platform/DateHelpers.h"
#include "platform/FrontmostAppSource.h"
#include "platform/MonotonicClock.h"
#include "platform/ReduceMotionSource.h"
#include "platform/WindowListSource.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kSanThreshold = 90;
constexpr double kEdgeDuration = 4.0;
constexpr double kWindowDuration = 3.5;
constexpr double kTentacleIntensityFloor = 0.12;
constexpr double kKeepIntensityDelta = 0.1;
constexpr int kMaxWindowLayer = 3;
constexpr int kMinWindowWidth = 120;
constexpr int kMinWindowHeight = 80;

QString areaText(const QRect& r)
{
    return QString::number(static_cast<qint64>(std::trunc(double(r.width()) * double(r.height()))));
}

QString stopReason(SanSettings::EdgeEffectLevel level)
{
    return QStringLiteral("edgeOff(%1)").arg(rawValue(level));
}

// What the overlays' tentacle fields draw from: the layout's random source and the controller's
// clock and collectors.
TentacleField::Services tentacleServices(const ThemedOverlayController::Services& s)
{
    return TentacleField::Services::writingToLog(s.layoutRandom, s.animationClock, s.perfLog, s.renderDiagnostics);
}

} // namespace

ThemedOverlayController::ThemedOverlayController(Services services, QObject* parent)
    : QObject(parent)
    , m_s(std::move(services))
    , m_overlayState([this](const QString& line) { logRetreat(line); })
{
    m_windowWatchTimer.setInterval(windowWatchIntervalMs);
    connect(&m_windowWatchTimer, &QTimer::timeout, this, &ThemedOverlayController::windowWatchTick);
    // Queued: the activation is handled on the next pass of the event loop, and not at all once
    // the controller is gone.
    connect(&m_s.frontmost, &FrontmostAppSource::frontmostApplicationChanged, this,
            &ThemedOverlayController::handleAppActivation, Qt::QueuedConnection);
    connect(&m_s.compositor, &CompositorSource::runningChanged, this,
            &ThemedOverlayController::handleCompositorChange);
}

ThemedOverlayController::~ThemedOverlayController()
{
    stopWindowWatch();
}

double ThemedOverlayController::effectiveIntensity(double san, const SanSettings& settings)
{
    return std::clamp((kSanThreshold - san) / kSanThreshold, 0.0, 1.0) * settings.currentIntensity();
}

double ThemedOverlayController::effectiveDensity(double san, const SanSettings& settings)
{
    return std::clamp((100 - san) / 100, 0.0, 1.0) * settings.currentDensity();
}

double ThemedOverlayController::spawnPauseBase(double san)
{
    const double e = (kSanThreshold - san) / kSanThreshold;
    return e < 1 ? 25 - 22 * std::max(e, 0.0) : 3;
}

double ThemedOverlayController::spawnPause(double san, RandomSource& random)
{
    return spawnPauseBase(san) * random.uniformClosed(0.6, 1.4);
}

bool ThemedOverlayController::appHidden() const
{
    return m_s.appHidden && m_s.appHidden();
}

double ThemedOverlayController::referenceSeconds(double now) const
{
    return now - DateHelpers::kReferenceDateOffset;
}

void ThemedOverlayController::logRetreat(const QString& line) const
{
    if (m_s.retreatLog)
        m_s.retreatLog(line);
    else
        qCInfo(lcEffectsRetreat).noquote() << line;
}

void ThemedOverlayController::update(double san, const SanSettings& settings)
{
    m_currentSan = san;
    m_currentSettings = settings;
    m_s.perfLog.updateState(settings, san);
    if (appHidden()) {
        m_s.perfLog.updateWindowSummary(QStringLiteral("window=appHidden"));
        m_s.perfLog.updateEdgeSummary(QStringLiteral("edge=appHidden"));
        return;
    }
    advancePhase();
}

void ThemedOverlayController::handleAppActivation()
{
    if (appHidden())
        return;
    m_cachedFrontPID.reset();
    m_staleCounter = 0;
    advancePhase();
}

void ThemedOverlayController::handleCompositorChange(bool running)
{
    // Without a compositor every overlay on screen turns into an opaque sheet: they all go at
    // once, even while the phases are frozen. A returning compositor needs nothing here: the next
    // update starts the cycle again.
    if (!running)
        stopAndReschedule(m_s.clock.now(), QStringLiteral("noCompositor"), m_currentSan);
}

void ThemedOverlayController::advancePhase()
{
    const double now = m_s.clock.now();
    const SanSettings& settings = m_currentSettings;
    if (settings.edgeEffectLevel != SanSettings::EdgeEffectLevel::strong) {
        stopAndReschedule(now, stopReason(settings.edgeEffectLevel), m_currentSan);
        return;
    }
    if (m_currentSan >= kSanThreshold) {
        stopAndReschedule(now, QStringLiteral("sanHigh"), m_currentSan);
        return;
    }
    if (settings.respectReduceMotion && m_s.reduceMotion.reduceMotion()) {
        stopAndReschedule(now, QStringLiteral("reduceMotion"), m_currentSan);
        return;
    }
    // Nothing is shown over a locked screen: the overlays would sit above the lock screen.
    if (m_s.screenLocked && m_s.screenLocked()) {
        stopAndReschedule(now, QStringLiteral("screenLocked"), m_currentSan);
        return;
    }
    // Nothing can be seen through without a compositor: the cycle rests, asking nobody.
    if (!m_s.compositor.isRunning()) {
        stopAndReschedule(now, QStringLiteral("noCompositor"), m_currentSan);
        return;
    }
    switch (m_phase) {
    case LifecyclePhase::waiting:
        if (now < m_nextSpawnAt)
            return;
        m_overlayState.setRetreating(false);
        m_suppressWindowLayerUntilNextSpawn = false;
        m_phase = LifecyclePhase::visible;
        m_hideAt = now + m_s.random.uniformClosed(4.0, 6.5);
        presentOverlays(settings, m_currentSan);
        return;
    case LifecyclePhase::visible:
        if (now >= m_hideAt) {
            logRetreat(QStringLiteral("[SAN-RETREAT] phase: visible → retreating @t=%1 retreatEndAt=%2 (+%3s) theme=%4")
                           .arg(referenceSeconds(now), 0, 'f', 3)
                           .arg(referenceSeconds(now + retreatDuration), 0, 'f', 3)
                           .arg(retreatDuration, 0, 'f', 1)
                           .arg(rawValue(settings.theme)));
            m_phase = LifecyclePhase::retreating;
            m_retreatEndAt = now + retreatDuration;
            m_overlayState.setRetreatStartedAt(now, m_s.animationClock.seconds());
            m_overlayState.setRetreating(true);
        } else {
            presentOverlays(settings, m_currentSan);
        }
        return;
    case LifecyclePhase::retreating:
        if (now < m_retreatEndAt)
            return;
        logRetreat(QStringLiteral("[SAN-RETREAT] phase: retreating → waiting @t=%1 (orderOut now) retreatEndAt was %2")
                       .arg(referenceSeconds(now), 0, 'f', 3)
                       .arg(referenceSeconds(m_retreatEndAt), 0, 'f', 3));
        orderOutAll();
        m_overlayState.setRetreating(false);
        m_overlayState.setRetreatStartedAt(std::nullopt, std::nullopt);
        m_phase = LifecyclePhase::waiting;
        m_nextSpawnAt = now + spawnPause(m_currentSan, m_s.random);
        return;
    }
}

void ThemedOverlayController::stopAndReschedule(double now, const QString& reason, double san)
{
    if (m_phase != LifecyclePhase::waiting || m_window || m_edgeWindow)
        orderOutAll();
    m_overlayState.setRetreating(false);
    m_overlayState.setRetreatStartedAt(std::nullopt, std::nullopt);
    m_phase = LifecyclePhase::waiting;
    m_nextSpawnAt = now + spawnPause(san, m_s.random);
    // Runs every second while nothing shows: the summaries are only built for a log that is on.
    if (m_s.perfLog.isEnabled()) {
        m_s.perfLog.updateWindowSummary(QStringLiteral("window=") + reason);
        m_s.perfLog.updateEdgeSummary(QStringLiteral("edge=") + reason);
    }
}

void ThemedOverlayController::presentOverlays(const SanSettings& settings, double san)
{
    const double x = effectiveIntensity(san, settings);
    showScreenEdgeOverlay(settings.theme, settings, x);
    if (m_suppressWindowLayerUntilNextSpawn)
        return;
    const std::optional<FrontWindow> front = frontmostWindowInfo();
    if (!front) {
        dismissWindowLayer(QStringLiteral("front-gone"));
        return;
    }
    if (m_window) {
        if (m_lastWindowID != front->first || m_lastWindowBounds != front->second) {
            dismissWindowLayer(QStringLiteral("front-changed"));
            return;
        }
        if (m_lastTheme == settings.theme && std::abs(x - m_lastIntensity) <= kKeepIntensityDelta)
            return;
    }
    m_lastWindowID = front->first;
    m_lastWindowBounds = front->second;
    m_lastTheme = settings.theme;
    m_lastIntensity = x;
    showWindowOverlay(settings.theme, settings, front->second, x);
}

void ThemedOverlayController::host(std::unique_ptr<OverlayWindow>& window, const QRect& frame,
                                   std::unique_ptr<QWidget> view, const QString& tag)
{
    if (!window)
        window = m_s.overlays.create(frame);
    if (!window)
        return; // the factory said why
    window->setFrame(frame);
    window->setContent(std::move(view));
    m_s.renderDiagnostics.noteHostCreate(tag);
    window->orderFront();
}

void ThemedOverlayController::showScreenEdgeOverlay(SanSettings::ThemeKind theme, const SanSettings& settings, double x)
{
    if (theme == SanSettings::ThemeKind::tentacle) {
        showTentacleEdgeOverlay(settings, x);
        return;
    }
    const std::optional<QRect> screen = m_s.overlays.mainScreenFrame();
    if (!screen)
        return;
    const QRect f = *screen;
    if (m_edgeWindow && m_edgeTheme == theme && m_lastEdgeScreenFrame == f
        && std::abs(x - m_edgeIntensity) <= kKeepIntensityDelta)
        return;
    m_lastEdgeScreenFrame = f;
    m_edgeTheme = theme;
    m_edgeIntensity = x;
    DesktopEdgeOverlayView::Params p;
    p.theme = theme;
    p.intensity = x;
    p.density = effectiveDensity(m_currentSan, settings);
    p.glow = settings.animationGlow;
    p.themeColor = settings.themeColor;
    p.screenSize = f.size();
    p.retreatDuration = retreatDuration;
    p.duration = kEdgeDuration;
    m_s.perfLog.updateEdgeSummary(QStringLiteral("edge=full theme=%1 area=%2").arg(rawValue(theme), areaText(f)));
    host(m_edgeWindow, f,
         std::make_unique<DesktopEdgeOverlayView>(p, m_overlayState, m_s.animationClock, tentacleServices(m_s), m_s.perfLog,
                                                  m_s.layoutRandom),
         QStringLiteral("edge-full"));
}

void ThemedOverlayController::showTentacleEdgeOverlay(const SanSettings& settings, double x)
{
    const std::optional<QRect> screen = m_s.overlays.mainScreenFrame();
    if (!screen)
        return;
    const QRect f = *screen;
    // No theme test here: a layer built for another theme stays until the cycle ends.
    if (m_lastEdgeScreenFrame == f && m_edgeWindow && std::abs(x - m_edgeIntensity) <= kKeepIntensityDelta)
        return;
    m_lastEdgeScreenFrame = f;
    m_edgeTheme = SanSettings::ThemeKind::tentacle;
    m_edgeIntensity = x;
    const EdgeEffectParams params{std::max(x, kTentacleIntensityFloor), effectiveDensity(m_currentSan, settings),
                                  true};
    TentacleEdgeWrapper::Params p;
    p.branches = TentacleGenerator::makeEdgeTentacleBranches(m_s.layoutRandom, params,
                                                             QRectF(0, 0, f.width(), f.height()));
    const std::size_t chains = p.branches.size();
    p.duration = kEdgeDuration;
    p.themeColor = settings.themeColor;
    p.frameSize = f.size();
    p.retreatDuration = retreatDuration;
    host(m_edgeWindow, f, std::make_unique<TentacleEdgeWrapper>(std::move(p), m_overlayState, m_s.animationClock,
                                               tentacleServices(m_s)),
         QStringLiteral("screen-edge"));
    m_s.perfLog.updateEdgeSummary(
        QStringLiteral("edge=tentacleSingle chains=%1 area=%2").arg(chains).arg(areaText(f)));
}

void ThemedOverlayController::showWindowOverlay(SanSettings::ThemeKind theme, const SanSettings& settings,
                                                const QRect& rect, double x)
{
    const int m = static_cast<int>(windowMargin);
    const QRect o(rect.x() - m, rect.y() - m, rect.width() + 2 * m, rect.height() + 2 * m);
    WindowAttachedOverlayView::Params p;
    p.theme = theme;
    p.intensity = x;
    p.density = effectiveDensity(m_currentSan, settings);
    p.outward = settings.animationOutward;
    p.inward = settings.animationInward;
    p.glow = settings.animationGlow;
    p.themeColor = settings.themeColor;
    p.overlayFrame = QRectF(o);
    p.windowRect = QRectF(windowMargin, windowMargin, rect.width(), rect.height());
    p.retreatDuration = retreatDuration;
    p.duration = kWindowDuration;
    m_s.perfLog.updateWindowSummary(QStringLiteral("window=pending theme=%1 area=%2").arg(rawValue(theme), areaText(o)));
    host(m_window, o,
         std::make_unique<WindowAttachedOverlayView>(p, m_overlayState, m_s.animationClock, tentacleServices(m_s), m_s.perfLog,
                                                     m_s.layoutRandom),
         QStringLiteral("window-overlay"));
    if (m_window)
        startWindowWatch();
}

void ThemedOverlayController::dismissWindowLayer(const QString& reason)
{
    stopWindowWatch();
    m_lastWindowID.reset();
    m_lastWindowBounds.reset();
    if (!m_window)
        return;
    m_window->orderOut();
    m_window.reset();
    m_suppressWindowLayerUntilNextSpawn = true;
    m_s.perfLog.updateWindowSummary(QStringLiteral("window=dismissed(%1)").arg(reason));
}

void ThemedOverlayController::orderOutAll()
{
    stopWindowWatch();
    if (m_window) {
        m_window->orderOut();
        m_window.reset();
    }
    if (m_edgeWindow) {
        m_edgeWindow->orderOut();
        m_edgeWindow.reset();
    }
    m_s.perfLog.updateWindowSummary(QStringLiteral("window=hidden"));
    m_s.perfLog.updateEdgeSummary(QStringLiteral("edge=hidden"));
    m_lastWindowID.reset();
    m_lastWindowBounds.reset();
    m_lastEdgeScreenFrame.reset();
}

std::optional<ThemedOverlayController::FrontWindow> ThemedOverlayController::frontmostWindowInfo()
{
    const std::optional<FrontmostApp> app = m_s.frontmost.frontmostApplication();
    if (!app || app->pid == 0)
        return std::nullopt;
    const qint64 pid = app->pid;
    ++m_staleCounter;
    if (m_staleCounter >= forcedWindowRefreshTicks) {
        m_staleCounter = 0;
        m_cachedFrontPID.reset();
    } else if (m_cachedFrontPID == pid && m_cachedFrontResult) {
        return m_cachedFrontResult;
    }
    const std::optional<std::vector<ListedWindow>> list = m_s.windowList.windows();
    if (!list)
        return std::nullopt;
    std::vector<quint32> own;
    for (const OverlayWindow* w : {m_window.get(), m_edgeWindow.get()})
        if (w)
            own.push_back(w->windowNumber());
    for (const ListedWindow& entry : *list) {
        if (!entry.layer || *entry.layer > kMaxWindowLayer || entry.pid != pid || entry.number == 0 || !entry.bounds)
            continue;
        if (std::find(own.begin(), own.end(), entry.number) != own.end())
            continue;
        if (entry.bounds->width() < kMinWindowWidth || entry.bounds->height() < kMinWindowHeight || !entry.onScreen)
            continue;
        m_cachedFrontPID = pid;
        m_cachedFrontResult = FrontWindow{entry.number, *entry.bounds};
        return m_cachedFrontResult;
    }
    m_cachedFrontPID = pid;
    m_cachedFrontResult.reset();
    return std::nullopt;
}

void ThemedOverlayController::startWindowWatch()
{
    if (m_windowWatchTimer.isActive())
        return;
    m_s.windowList.followChanges(true);
    m_windowWatchTimer.start();
}

void ThemedOverlayController::stopWindowWatch()
{
    if (!m_windowWatchTimer.isActive())
        return;
    m_windowWatchTimer.stop();
    m_s.windowList.followChanges(false);
    m_watchedChanges.reset();
}

void ThemedOverlayController::windowWatchTick()
{
    if (!m_window || appHidden()) {
        stopWindowWatch();
        return;
    }
    if (!m_lastWindowID || !m_lastWindowBounds)
        return;
    // No move, resize, restacking or activation reported since the last look: the window is
    // where it was, and still in front. The count is read before the look, so a change during
    // the look shows at the next tick.
    const std::optional<quint64> changes = m_s.windowList.changeCount();
    if (changes && changes == m_watchedChanges)
        return;
    m_cachedFrontPID.reset();
    const std::optional<FrontWindow> front = frontmostWindowInfo();
    if (front && front->first == *m_lastWindowID && front->second == *m_lastWindowBounds) {
        m_watchedChanges = changes;
        return;
    }
    dismissWindowLayer(QStringLiteral("watch"));
}

} // namespace velmora
