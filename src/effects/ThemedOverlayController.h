#pragma once

#include "core/SanSettings.h"
#include "effects/ThemedOverlayState.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

class Clock;
class CompositorSource;
class FrontmostAppSource;
class MonotonicClock;
class OverlayWindow;
class OverlayWindowFactory;
class RandomSource;
class ReduceMotionSource;
class SanPerfLog;
class SanRenderDiagnostics;
class WindowListSource;

// Decides when the current theme's horror effect is on screen and where. While SAN is below 90
// it cycles: wait a pause that shrinks as SAN falls, show the effect in two click-through
// overlays (the whole primary screen, and the frontmost window grown by 200 pixels) for a few
// seconds, let it retract for 1.5 s, remove both, wait again. It has no phase timer: the shell's
// 1 s tick and application switches move it on by comparing deadlines with the clock. Its one
// timer, a 0.3 s watch, removes the window layer as soon as the surrounded window moves, resizes
// or leaves the front; a tick reads the window list again only when the list has reported a
// change since its last look. Main thread only.
class ThemedOverlayController final : public QObject
{
    Q_OBJECT

public:
    enum class LifecyclePhase { waiting, visible, retreating };

    struct Services
    {
        Clock& clock;                  // deadlines
        MonotonicClock& animationClock; // the fields' animations
        RandomSource& random;          // the controller's draws (pauses, visible time)
        RandomSource& layoutRandom;    // the generated layouts
        FrontmostAppSource& frontmost; // the frontmost process, and its changes
        WindowListSource& windowList;
        OverlayWindowFactory& overlays;
        ReduceMotionSource& reduceMotion;
        // Overlays are see-through only while a compositing manager runs: none shows without one,
        // and those on screen go the moment it stops.
        CompositorSource& compositor;
        SanPerfLog& perfLog;
        SanRenderDiagnostics& renderDiagnostics;
        // True while the screen is locked: nothing is shown. Empty: never.
        std::function<bool()> screenLocked = {};
        // True while the program's windows are hidden: phases freeze. Empty: never.
        std::function<bool()> appHidden = {};
        // The "[SAN-RETREAT]" lines; empty: the effects log.
        std::function<void(const QString&)> retreatLog = {};
    };

    using FrontWindow = std::pair<quint32, QRect>;

    static constexpr int forcedWindowRefreshTicks = 3;
    static constexpr int windowWatchIntervalMs = 300;
    static constexpr double retreatDuration = 1.5;
    static constexpr double windowMargin = 200;
    static constexpr double distantPast = std::numeric_limits<double>::lowest();

    explicit ThemedOverlayController(Services services, QObject* parent = nullptr);
    // Stops the watch; windows still open go with the controller.
    ~ThemedOverlayController() override;

    // Called once a second by the shell with the current SAN and settings.
    void update(double san, const SanSettings& settings);
    // Another application came to the front.
    void handleAppActivation();
    // The 0.3 s check of the surrounded window.
    void windowWatchTick();
    // The compositing manager started or stopped.
    void handleCompositorChange(bool running);

    // clamp((90 − SAN) / 90, 0, 1) × the current theme's intensity.
    static double effectiveIntensity(double san, const SanSettings& settings);
    // clamp((100 − SAN) / 100, 0, 1) × the current theme's density.
    static double effectiveDensity(double san, const SanSettings& settings);
    // Seconds until the next spawn: 25 s at SAN 90 and above down to 3 s at 0, ×U[0.6, 1.4].
    static double spawnPause(double san, RandomSource& random);
    static double spawnPauseBase(double san);

    LifecyclePhase phase() const { return m_phase; }
    double nextSpawnAt() const { return m_nextSpawnAt; }
    double hideAt() const { return m_hideAt; }
    double retreatEndAt() const { return m_retreatEndAt; }
    OverlayWindow* window() const { return m_window.get(); }
    OverlayWindow* edgeWindow() const { return m_edgeWindow.get(); }
    bool windowWatchRunning() const { return m_windowWatchTimer.isActive(); }
    bool windowLayerSuppressed() const { return m_suppressWindowLayerUntilNextSpawn; }
    const ThemedOverlayState& overlayState() const { return m_overlayState; }
    const std::optional<quint32>& lastWindowID() const { return m_lastWindowID; }
    const std::optional<QRect>& lastWindowBounds() const { return m_lastWindowBounds; }

private:
    void advancePhase();
    void stopAndReschedule(double now, const QString& reason, double san);
    void presentOverlays(const SanSettings& settings, double san);
    void showScreenEdgeOverlay(SanSettings::ThemeKind theme, const SanSettings& settings, double x);
    void showTentacleEdgeOverlay(const SanSettings& settings, double x);
    void showWindowOverlay(SanSettings::ThemeKind theme, const SanSettings& settings, const QRect& rect, double x);
    void dismissWindowLayer(const QString& reason);
    void orderOutAll();
    std::optional<FrontWindow> frontmostWindowInfo();
    void startWindowWatch();
    void stopWindowWatch();
    // Puts a view in `window` (made on first use), sized to `frame`, and shows it.
    void host(std::unique_ptr<OverlayWindow>& window, const QRect& frame, std::unique_ptr<QWidget> view,
              const QString& tag);
    void logRetreat(const QString& line) const;
    bool appHidden() const;
    double referenceSeconds(double now) const;

    Services m_s;
    std::unique_ptr<OverlayWindow> m_window;
    std::unique_ptr<OverlayWindow> m_edgeWindow;
    std::optional<quint32> m_lastWindowID;
    std::optional<QRect> m_lastWindowBounds;
    std::optional<SanSettings::ThemeKind> m_lastTheme;
    double m_lastIntensity = -1;
    // What the edge layer was built with, kept apart from the window layer's memo so that a cycle
    // without a window layer does not rebuild the edge layer every second.
    std::optional<SanSettings::ThemeKind> m_edgeTheme;
    double m_edgeIntensity = -1;
    std::optional<QRect> m_lastEdgeScreenFrame;
    std::optional<qint64> m_cachedFrontPID;
    std::optional<FrontWindow> m_cachedFrontResult;
    int m_staleCounter = 0;
    QTimer m_windowWatchTimer;
    // The window list's change count at the watch's last look; nothing before the first look
    // (stopping the watch forgets it).
    std::optional<quint64> m_watchedChanges;
    bool m_suppressWindowLayerUntilNextSpawn = false;
    ThemedOverlayState m_overlayState;
    LifecyclePhase m_phase = LifecyclePhase::waiting;
    double m_nextSpawnAt = distantPast;
    double m_hideAt = distantPast;
    double m_retreatEndAt = distantPast;
    double m_currentSan = 100;
    SanSettings m_currentSettings;
};

} // namespace velmora
