#include "effects/DesktopRiftOverlayController.h"

#include "effects/OverlayWindow.h"
#include "effects/RandomSource.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/ThemedOverlayController.h"
#include "platform/Clock.h"
#include "platform/CompositorSource.h"
#include "platform/ReduceMotionSource.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kSanThreshold = 90;

} // namespace

DesktopRiftOverlayController::DesktopRiftOverlayController(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DesktopRiftOverlayController::processDue);
    connect(&m_s.compositor, &CompositorSource::runningChanged, this,
            &DesktopRiftOverlayController::handleCompositorChange);
}

DesktopRiftOverlayController::~DesktopRiftOverlayController()
{
    m_timer.stop();
}

bool DesktopRiftOverlayController::appHidden() const
{
    return m_s.appHidden && m_s.appHidden();
}

void DesktopRiftOverlayController::update(double san, SanSettings::ThemeKind theme, SanSettings::ThemeColor color,
                                          bool respectReduceMotion, SanSettings::EdgeEffectLevel level)
{
    m_currentSan = san;
    m_currentTheme = theme;
    m_currentColor = color;
    if (appHidden())
        return;

    const bool locked = m_s.screenLocked && m_s.screenLocked();
    const bool wanted = san < kSanThreshold && theme != SanSettings::ThemeKind::glitch && !locked
        && !(respectReduceMotion && m_s.reduceMotion.reduceMotion()) && m_s.compositor.isRunning();
    if (wanted) {
        const bool newEnabled = level != SanSettings::EdgeEffectLevel::none;
        if (newEnabled != m_enabled) {
            m_enabled = newEnabled;
            if (!newEnabled) {
                stop();
            } else {
                ensureWindow();
                scheduleNextSpawn();
                pruneExpired();
            }
        }
    } else if (m_enabled) {
        m_enabled = false;
        stop();
    }
    logStatus();
}

void DesktopRiftOverlayController::handleCompositorChange(bool running)
{
    // The rift window would turn into an opaque sheet: it goes at once, even while updates only
    // record. A returning compositor needs nothing here: the next update switches rifts on again.
    if (!running && m_enabled) {
        m_enabled = false;
        stop();
    }
}

void DesktopRiftOverlayController::stop()
{
    m_spawnAt.reset();
    m_rifts.clear();
    publish();
    if (m_window) {
        m_window->orderOut();
        m_window.reset();
    }
    // Pending removals stay: when they come they find nothing and only re-publish.
    armTimer();
    logStatus();
}

void DesktopRiftOverlayController::ensureWindow()
{
    const std::optional<QRect> screen = m_s.overlays.mainScreenFrame();
    if (!screen)
        return;
    if (m_window) {
        // Follow the primary screen when it moved or changed size.
        if (m_window->frame() != *screen) {
            m_window->setFrame(*screen);
            if (QWidget* content = m_window->content())
                content->setGeometry(QRect(QPoint(0, 0), screen->size()));
        }
        return;
    }
    m_window = m_s.overlays.create(*screen);
    if (!m_window)
        return;
    if (m_s.makeCanvas) {
        std::unique_ptr<QWidget> canvas = m_s.makeCanvas(m_viewState);
        canvas->setGeometry(QRect(QPoint(0, 0), screen->size()));
        m_window->setContent(std::move(canvas));
    }
    m_window->orderFront();
    m_s.renderDiagnostics.noteRiftWindowCreated();
}

void DesktopRiftOverlayController::scheduleNextSpawn()
{
    m_spawnAt.reset();
    if (m_enabled)
        m_spawnAt = m_s.clock.now() + ThemedOverlayController::spawnPause(m_currentSan, m_s.random);
    armTimer();
}

void DesktopRiftOverlayController::pruneExpired()
{
    const double now = m_s.clock.now();
    m_rifts.removeIf([now](const Rift& r) { return now - r.born > r.life + pruneGrace; });
    publish();
    logStatus();
}

void DesktopRiftOverlayController::spawnRift()
{
    // A screen that was missing when the rifts were switched on, or that changed since, is
    // picked up here.
    ensureWindow();
    const std::optional<QRect> screen = m_s.overlays.mainScreenFrame();
    if (!screen)
        return;
    pruneExpired();
    if (m_rifts.size() >= maxConcurrent) {
        logStatus();
        return;
    }
    const double w = screen->width();
    const double h = screen->height();
    if (w < 2 * edgeInset || h < 2 * edgeInset) {
        // No room for a centre 80 inside every edge.
        logStatus();
        return;
    }
    Rift rift;
    const double x = m_s.random.uniformClosed(edgeInset, w - edgeInset);
    const double y = m_s.random.uniformClosed(edgeInset, h - edgeInset);
    rift.center = QPointF(x, y);
    rift.radius = m_s.random.uniformClosed(11, 30);
    rift.life = m_s.random.uniformClosed(4, 6.5);
    rift.id = QUuid::createUuid();
    rift.theme = m_currentTheme;
    rift.color = m_currentColor;
    rift.born = m_s.clock.now();
    rift.seed = m_s.random.next();

    m_rifts.append(rift);
    publish();
    m_s.renderDiagnostics.noteRiftSpawn(static_cast<int>(m_rifts.size()));
    logStatus();
    m_removals.push_back(Removal{rift.born + rift.life + removalDelay, rift.id});
    armTimer();
}

void DesktopRiftOverlayController::removeRift(const QUuid& id)
{
    m_rifts.removeIf([&id](const Rift& r) { return r.id == id; });
    publish();
    m_s.renderDiagnostics.noteRiftRemove(static_cast<int>(m_rifts.size()));
    logStatus();
}

void DesktopRiftOverlayController::processDue()
{
    const double now = m_s.clock.now();
    if (m_spawnAt && now >= *m_spawnAt) {
        m_spawnAt.reset();
        spawnRift();
        scheduleNextSpawn();
    }
    // Removals in the order they fall due; a removal may not add another, so a copy is safe.
    std::vector<Removal> due;
    auto split = std::stable_partition(m_removals.begin(), m_removals.end(),
                                       [now](const Removal& r) { return now < r.at; });
    due.assign(split, m_removals.end());
    m_removals.erase(split, m_removals.end());
    std::stable_sort(due.begin(), due.end(), [](const Removal& a, const Removal& b) { return a.at < b.at; });
    for (const Removal& r : due)
        removeRift(r.id);
    armTimer();
}

void DesktopRiftOverlayController::armTimer()
{
    std::optional<double> earliest = m_spawnAt;
    for (const Removal& r : m_removals)
        earliest = earliest ? std::min(*earliest, r.at) : r.at;
    if (!earliest) {
        m_timer.stop();
        return;
    }
    const double wait = std::max(0.0, *earliest - m_s.clock.now());
    m_timer.start(static_cast<int>(std::ceil(std::min(wait, 86400.0) * 1000)));
}

void DesktopRiftOverlayController::publish()
{
    m_viewState.setRifts(m_rifts);
}

QString DesktopRiftOverlayController::statusText() const
{
    if (!m_enabled && m_rifts.isEmpty())
        return QStringLiteral("rift=disabled");
    const auto count = [this](SanSettings::ThemeKind kind) {
        return QString::number(std::count_if(m_rifts.begin(), m_rifts.end(),
                                             [kind](const Rift& r) { return r.theme == kind; }));
    };
    return QStringLiteral("rift=active total=") + QString::number(m_rifts.size()) + QStringLiteral(" tentacle=")
        + count(SanSettings::ThemeKind::tentacle) + QStringLiteral(" tendril=") + count(SanSettings::ThemeKind::tendril)
        + QStringLiteral(" pixel=") + count(SanSettings::ThemeKind::pixel);
}

void DesktopRiftOverlayController::logStatus()
{
    m_s.perfLog.updateRiftSummary(statusText());
}

} // namespace velmora
