#pragma once

#include "dashboard/OrbMotion.h"
#include "dashboard/SanColorScheme.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/TextBox.h"

#include <QWidget>

#include <functional>

namespace velmora {

class OnScreenTimer;

// SAN as a round flask of coloured liquid: a dark disc, two rolling wave surfaces whose level
// follows SAN, the ring picture, the notch and tick on top and the rounded number with
// "SANITY". The orb fills a centred square of `orbSize`; the widget may be larger, so that the
// ring and the glows that reach past that square are not cut. It takes no input.
//
// The waves move at 30 frames a second while the orb is visible and not paused; each frame
// repaints only the flask. Disc, ring and readout are cached layers.
class V3SanOrbView final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    static constexpr int kFrameIntervalMs = 33;

    explicit V3SanOrbView(QWidget* parent = nullptr);

    double san() const { return m_san; }
    void setSan(double san);
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    double orbSize() const { return m_orbSize; }
    void setOrbSize(double size);

    // The orb square inside the widget.
    QRectF orbRect() const;
    // The widget size that leaves room for the ring and the glows around an orb of `orbSize`.
    static double viewSizeFor(double orbSize);

    bool isTicking() const;
    // The time the waves are drawn at, in seconds; a monotonic clock unless a test replaces it.
    void setTimeSource(std::function<double()> source);
    const OrbMotion& motion() const { return m_motion; }

    // The number and "SANITY", in widget coordinates.
    QList<TextBox> textBoxes() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMotion();
    void frame();
    double now() const;

    double m_san = 100;
    bool m_paused = false;
    double m_orbSize = 150;
    OrbMotion m_motion;
    SanColorScheme m_scheme;
    SanColorScheme m_layerColors;
    OnScreenTimer* m_frameTimer;
    std::function<double()> m_timeSource;
    LayerCache m_back;
    LayerCache m_front;
};

} // namespace velmora
