#pragma once

#include "effects/FrameTicker.h"
#include "effects/Rift.h"
#include "effects/TentacleField.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <memory>
#include <utility>

namespace velmora {

class Clock;
class MonotonicClock;
class RandomSource;

// A tentacle rift: eight simulated tentacles radiating from the rift's centre and an octopus eye
// over them that blinks twice, at 35 % and 70 % of the rift's life. The view covers a square of
// 5 radii centred on the rift; it grows in for 0.55 s when shown and shrinks away from 0.7 s
// before the end of the rift's life. Its blink and shrink timers go with it. The view paints its
// tentacle field itself, so the field appears and disappears with the view. Main thread.
class RiftTentacleEyeView final : public QWidget
{
    Q_OBJECT

public:
    struct Appearance
    {
        double scale;
        double opacity;
    };
    struct BlinkChange
    {
        double delay; // seconds from now
        bool active;
    };

    static constexpr int frameIntervalMs = 42;
    static constexpr int branchCount = 8;
    static constexpr double blinkWindow = 0.35;
    static constexpr double growInDuration = 0.55;
    static constexpr double shrinkDuration = 0.7;

    // `clock` places the rift's life; `animationClock` runs the tentacles and the growth;
    // `layoutRandom` draws the tentacles' layout; the tentacle field draws from `fieldServices`.
    RiftTentacleEyeView(const Rift& rift, Clock& clock, MonotonicClock& animationClock, RandomSource& layoutRandom,
                        const TentacleField::Services& fieldServices, QWidget* parent = nullptr);
    ~RiftTentacleEyeView() override;

    const Rift& rift() const { return m_rift; }
    // The side of the square: 5 radii.
    static double sideFor(const Rift& rift) { return rift.radius * 5; }
    static QRect squareFor(const Rift& rift);

    // A half-sine pulse in each blink window, 0 elsewhere.
    static double blinkEnvelope(double t, double life);
    // The four blink-window changes for an eye shown `elapsed` seconds after the rift's birth.
    static std::array<BlinkChange, 4> blinkSchedule(double elapsed, double life);
    // Scale and opacity `elapsed` seconds after the view was shown.
    static Appearance appearance(double elapsed, double life);

    bool isBlinkWindowActive() const { return m_blinkActive; }
    // The time and blink the eye is drawn with now: both 0 outside the blink windows.
    std::pair<double, double> eyeArguments() const;
    TentacleField& tentacles() const { return *m_tentacles; }
    int branches() const;
    // Whether drawing the eye failed and the eye was left out.
    bool eyeUnavailable() const { return m_eyeUnavailable; }

    // Paints the view as it looks now: the tentacles and the eye are one picture, scaled and
    // faded as a whole.
    void render(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleBlinks();
    void setBlinkActive(bool active);
    const QImage& eyeImage(double dpr);

    Rift m_rift;
    Clock& m_clock;
    MonotonicClock& m_animationClock;
    std::unique_ptr<TentacleField> m_tentacles;
    double m_shownAt;
    bool m_blinkActive = false;
    bool m_eyeUnavailable = false;
    QImage m_staticEye; // the eye outside the blink windows, drawn once per pixel ratio
    QImage m_frameEye;
    // The tentacles and the eye at full opacity, faded as one picture onto the window.
    QImage m_canvas;
    FrameTickerMembership m_frames;
};

} // namespace velmora
