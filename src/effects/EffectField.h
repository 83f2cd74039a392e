#pragma once

#include "effects/FrameTicker.h"
#include "effects/GrowthClock.h"

#include <QImage>
#include <QRegion>
#include <QUuid>
#include <QWidget>

#include <vector>

namespace velmora {

class MonotonicClock;
class OverlaySurface;

// The animated surface under every drawn effect: a transparent, click-through widget stepped by
// the frame ticker of its rate, with a start time on a monotonic clock. It steps only while the
// widget is shown and not paused. Each step builds the frame for "now" and repaints only the
// tiles the frame on screen and the new one cover; a frame that looks like the one on screen is
// not painted at all.
class EffectField : public QWidget
{
    Q_OBJECT

public:
    EffectField(MonotonicClock& clock, int frameIntervalMs, QWidget* parent);

    // A new token restarts the clock (a fresh appearance).
    void setResetToken(const QUuid& token);
    const QUuid& resetToken() const { return m_resetToken; }
    // Sets the start time to now.
    void resetStartDate();
    double startedAt() const { return m_startedAt; }

    void setRetreat(const RetreatTiming& retreat);
    const RetreatTiming& retreat() const { return m_retreat; }

    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // True while the field steps its frames.
    bool isAnimating() const { return m_ticker.isActive(); }
    int frameIntervalMs() const { return m_frameIntervalMs; }

    // One frame step, as the frame ticker runs it; true when it asked for a repaint.
    bool step();
    // What the frame on screen covers, in the field's coordinates.
    const QRegion& shownArea() const { return m_shownArea; }

    // Paints the frame for the current time of the clock.
    void renderFrame(QPainter& painter);
    // Paints the frame the last step built (building a new one when none is, or when a frame
    // is due): for a host that paints the field itself, at its own scale.
    void paintCurrentFrame(QPainter& painter);
    // A changed frame repaints the whole field instead of what it covers: for a field that its
    // host paints at another scale than its own coordinates.
    void setRepaintsWhole(bool whole) { m_repaintsWhole = whole; }
    // The host paints every frame onto an image it has just cleared, through a painter with
    // nothing but a transform set: the frame may draw as onto an empty image.
    void setHostPaintsOntoClear(bool clear) { m_hostPaintsOntoClear = clear; }

    // Hands every changed frame straight to `surface` (null: Qt paints the field). For a field
    // that fills the window the surface shows, from its top-left corner: each step paints its
    // layer and hands the changed rectangles over, with no repaint of the window by Qt. A
    // repaint that Qt still makes (the window shown or resized) copies the same layer. Where the
    // surface offers a picture of its own (`OverlaySurface::frameBuffer`), the layer is that
    // picture and a frame goes to the screen uncopied.
    void presentThrough(OverlaySurface* surface);
    bool presentsDirectly() const { return m_surface != nullptr; }

    // The side of the tiles a frame's reach is counted in, in the field's coordinates.
    static constexpr int kReachTile = 32;

protected:
    // What a built frame covers, and whether it looks different from the frame built before it.
    struct FrameReach
    {
        QRegion covered;
        bool changed = true;
    };
    // Builds the frame for `now` and keeps it for painting.
    virtual FrameReach prepareFrame(double now) = 0;
    // Paints the frame last built.
    virtual void paintPreparedFrame(QPainter& painter) = 0;
    // Called after the reset token changed and the start time moved to now.
    virtual void resetTokenChanged() {}
    // What the frame is built from changed: the next paint builds it afresh, and the whole
    // field is repainted.
    void invalidateFrame();
    void setFrameIntervalMs(int ms);
    MonotonicClock& clock() const { return m_clock; }
    // True while the frame is painted into the field's own layer, where everything outside
    // what the frame on screen covered is transparent and that has just been cleared, or by a
    // host that clears its image for every frame: a frame may then draw as onto an empty image.
    bool paintsOntoClearLayer() const { return m_paintingLayer || m_hostPaintsOntoClear; }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncTimer();
    // Paints the frame into the field's own layer (clearing what changed) and copies the
    // repainted rectangles from it straight into the window's buffer: a paint clipped to many
    // small rectangles would hand every fill to the raster engine's worker threads.
    bool paintThroughLayer(const QRegion& region);
    // Makes the layer `pixels` large and paints into it whatever is out of date.
    void bringLayerUpToDate(const QSize& pixels, qreal dpr);
    // Paints the changed frame into the layer and hands `dirty` to the surface; false where
    // the field does not fill its window from the corner (Qt paints it then).
    bool presentStraight(const QRegion& dirty);
    // Makes the surface's own picture the layer, where it has one of `pixels`; waits, when
    // needed, until the frame handed over last was read.
    void adoptSurfaceBuffer(const QSize& pixels);

    MonotonicClock& m_clock;
    FrameTickerMembership m_ticker;
    int m_frameIntervalMs;
    QUuid m_resetToken;
    double m_startedAt;
    RetreatTiming m_retreat;
    bool m_paused = false;
    bool m_prepared = false;
    double m_preparedAt = 0; // the clock's time of the frame built last
    bool m_repaintsWhole = false;
    bool m_hostPaintsOntoClear = false;
    QRegion m_shownArea;
    QImage m_layer;
    // What the layer must clear and draw again before it is copied; all of it when it is new.
    QRegion m_layerDirty;
    bool m_layerCurrent = false;
    // The layer is the surface's picture (the window system may be reading it).
    bool m_layerOnSurface = false;
    bool m_paintingLayer = false;
    OverlaySurface* m_surface = nullptr;
    std::vector<QRect> m_presentRects; // scratch, kept between frames
};

} // namespace velmora
