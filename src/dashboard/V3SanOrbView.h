#pragma once

#include "dashboard/FrameSink.h"
#include "dashboard/OrbMotion.h"
#include "dashboard/SanColorScheme.h"
#include "dashboard/detail/DirectPaint.h"
#include "effects/CoverageFill.h"
#include "effects/FrameTicker.h"
#include "ui_kit/ArtShapeSource.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/TextBox.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>

namespace velmora {

// SAN as a round flask of coloured liquid: a dark disc, two rolling wave surfaces whose level
// follows SAN, the ring picture, the notch and tick on top and the rounded number with
// "SANITY". The orb fills a centred square of `orbSize`; the widget may be larger, so that the
// ring and the glows that reach past that square are not cut. It takes no input.
//
// The waves move at 30 frames a second while the orb is visible, not paused and the waves are
// in sight (from about SAN 98 up they roll above the flask); the frames step on the shared
// frame ticker of that rate, in the same wake-up as the centre eye behind the orb. The disc and
// the liquid are kept in one picture of the flask, of which a frame draws only the band the
// waves sweep; the ring and the readout are a cached layer. A repaint of the orb for anything
// else (the eye moving behind it) only copies the two.
class V3SanOrbView final : public QWidget, public TextBoxSource, public ArtShapeSource, public DirectPaint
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
    // What a wave frame repaints, in widget coordinates: the band of the flask the two surfaces
    // sweep at the current level; empty when neither shows.
    QRect waveBand() const;

    // Where a wave frame's band goes instead of a repaint through Qt; none by default.
    void setFrameSink(FrameSink sink) { m_frameSink = std::move(sink); }

    // True while the wave frames step.
    bool isTicking() const { return m_ticker.isActive(); }
    // The time the waves are drawn at, in seconds; a monotonic clock unless a test replaces it.
    void setTimeSource(std::function<double()> source);
    const OrbMotion& motion() const { return m_motion; }
    // How often the flask's picture was drawn whole, and how often only its wave band.
    int flaskRenders() const { return m_flaskRenders; }
    int bandRenders() const { return m_bandRenders; }

    // The number and "SANITY" (where the word is large enough to read), in widget coordinates.
    QList<TextBox> textBoxes() const override;
    // The ring around the flask (the readout lies inside it, on the liquid), in widget
    // coordinates.
    QPainterPath artShape() const override;
    // The flask's dark disc, under the liquid and the readout.
    QPainterPath opaqueShape() const override;

    void paintOnto(QPainter& painter, const QRegion& exposed) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What the flask's picture was drawn for, apart from the waves' phases.
    struct FlaskKey
    {
        QSize pixels;
        QRectF orb;
        double level = 0;
        std::array<QRgb, 5> colors{};

        bool operator==(const FlaskKey&) const = default;
    };

    void applyMotion();
    void syncTicking();
    void frame();
    double now() const;
    // The widget rectangle the flask's picture covers: the flask with its antialiased edge.
    QRect flaskArea() const;
    FlaskKey flaskKey(qreal dpr) const;
    std::pair<double, double> phasesAt(double t) const;
    // Brings the flask's picture to `phases`: whole when anything but the phases changed, else
    // the wave band alone. True when it was drawn.
    bool renderFlask(qreal dpr, std::pair<double, double> phases);

    double m_san = 100;
    bool m_paused = false;
    double m_orbSize = 150;
    OrbMotion m_motion;
    SanColorScheme m_scheme;
    SanColorScheme m_layerColors;
    FrameTickerMembership m_ticker;
    std::function<double()> m_timeSource;
    QImage m_flask;
    FlaskKey m_flaskKey;
    std::pair<double, double> m_flaskPhases{-1, -1};
    // The flask's disc alone, and the circle's cover that cuts the liquid, under the wave band:
    // the picture's pixels `m_discRect`, at one pixel a unit.
    QImage m_disc;
    QImage m_cover;
    QRect m_discRect;
    // A surface's coverage, the flask's width and down to the band's end, and each surface's
    // colour on each row of the flask's picture (back, front).
    QImage m_wave;
    CoverageFill m_fill;
    std::array<QImage, 2> m_rowColours;
    int m_flaskRenders = 0;
    int m_bandRenders = 0;
    LayerCache m_front;
    FrameSink m_frameSink;
};

} // namespace velmora
