#pragma once

#include "core/SanSettings.h"
#include "effects/Rift.h"
#include "effects/RiftViewState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace velmora {

class Clock;
class CompositorSource;
class OverlayWindow;
class OverlayWindowFactory;
class RandomSource;
class ReduceMotionSource;
class SanPerfLog;
class SanRenderDiagnostics;

// Opens rifts one at a time at random places on the primary screen while SAN is below 90, more
// often as SAN falls. It owns one click-through window over the primary screen, the live rifts
// and the view state the window draws. Spawns and removals are deadlines on the clock; one timer
// wakes the controller at the earliest of them. Main thread only.
class DesktopRiftOverlayController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        Clock& clock;
        RandomSource& random;
        OverlayWindowFactory& overlays;
        ReduceMotionSource& reduceMotion;
        // No rifts without a compositing manager; the window goes the moment it stops.
        CompositorSource& compositor;
        SanPerfLog& perfLog;
        SanRenderDiagnostics& renderDiagnostics;
        // Makes the view the rift window shows; empty: the window shows nothing.
        std::function<std::unique_ptr<QWidget>(RiftViewState&)> makeCanvas = {};
        // True while the screen is locked: no rifts. Empty: never.
        std::function<bool()> screenLocked = {};
        // True while the program's windows are hidden: updates only record. Empty: never.
        std::function<bool()> appHidden = {};
    };

    static constexpr int maxConcurrent = 1;
    static constexpr double edgeInset = 80;
    static constexpr double removalDelay = 0.4;
    static constexpr double pruneGrace = 0.5;

    explicit DesktopRiftOverlayController(Services services, QObject* parent = nullptr);
    ~DesktopRiftOverlayController() override;

    // Called once a second by the shell with the current SAN and four of the settings.
    void update(double san, SanSettings::ThemeKind theme, SanSettings::ThemeColor color, bool respectReduceMotion,
                SanSettings::EdgeEffectLevel level);
    // Runs the spawn and the removals whose time has come; the timer calls it.
    void processDue();
    // The compositing manager started or stopped.
    void handleCompositorChange(bool running);

    // "rift=disabled" or "rift=active total=N tentacle=N tendril=N pixel=N".
    QString statusText() const;

    bool enabled() const { return m_enabled; }
    double currentSan() const { return m_currentSan; }
    SanSettings::ThemeKind currentTheme() const { return m_currentTheme; }
    SanSettings::ThemeColor currentColor() const { return m_currentColor; }
    const QList<Rift>& rifts() const { return m_rifts; }
    RiftViewState& viewState() { return m_viewState; }
    OverlayWindow* window() const { return m_window.get(); }
    std::optional<double> nextSpawnAt() const { return m_spawnAt; }
    int pendingRemovals() const { return static_cast<int>(m_removals.size()); }

private:
    struct Removal
    {
        double at;
        QUuid id;
    };

    void stop();
    void ensureWindow();
    void scheduleNextSpawn();
    void pruneExpired();
    void spawnRift();
    void removeRift(const QUuid& id);
    void publish();
    void logStatus();
    void armTimer();
    bool appHidden() const;

    Services m_s;
    std::unique_ptr<OverlayWindow> m_window;
    std::optional<double> m_spawnAt;
    std::vector<Removal> m_removals;
    QTimer m_timer;
    double m_currentSan = 100;
    SanSettings::ThemeKind m_currentTheme = SanSettings::ThemeKind::tendril;
    SanSettings::ThemeColor m_currentColor = SanSettings::ThemeColor::purple;
    bool m_enabled = false;
    QList<Rift> m_rifts;
    RiftViewState m_viewState;
};

} // namespace velmora
