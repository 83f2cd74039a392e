#pragma once

#include "platform/OverlaySurface.h"

#include <QImage>
#include <QObject>
#include <QRegion>

#include <functional>
#include <memory>

class QWidget;

namespace velmora {

// Shows the frames of an animated square of the main window (the SAN card's orb and centre eye)
// through a surface of our own inside the window, instead of asking Qt to repaint them: on X11
// Qt's window buffer waits for the X server before it paints again over pixels it has just
// handed over, which costs two more wake-ups a frame. What the surface shows is rendered from
// the window itself, so it holds whatever Qt would show there (the page, the card, the eye, the
// orb, the texts and anything lying over them); whatever Qt repaints inside the square meanwhile
// is rendered and shown again. The square is clipped to what the window shows of it (a scrolled
// page). Where no surface is used (none given or none can be made, a fractional pixel ratio, the
// window off screen, nothing animating), show() answers false and the frame goes through Qt.
//
// What lies under the lowest animated layer (the page, the card) does not change from frame to
// frame: a render of the window keeps it (the picture as it stands when that layer is about to
// paint), and a frame starts from it and renders only the owner's layers from that one up.
// Where Qt repaints inside the square, or something outside the owner lies over the layers,
// the frame renders the whole window there, which takes what lies under them afresh. The layers
// that paint themselves (`DirectPaint`) are painted straight into the frame's picture with one
// painter, without QWidget::render's preparation and a paint event for each of them; Qt renders
// any other (a header with labels) in its place in the stack.
// Main thread.
class FramePresenter final : public QObject
{
    Q_OBJECT

public:
    // `area` gives the square in `owner`'s coordinates; `animating` tells whether frames run;
    // `lowest` is the owner's child lowest in its stack among those whose frames move.
    FramePresenter(QWidget* owner, QWidget* lowest, std::function<QRect()> area, std::function<bool()> animating);
    ~FramePresenter() override;

    // Where surfaces come from; none (the default) keeps every frame on Qt's path.
    void setSurfaceFactory(ChildSurfaceFactory factory);
    // A frame changed `region` (in `from`'s coordinates). True when the surface will show it, at
    // the end of this turn of the event loop (every frame of the turn together); false when the
    // caller must repaint it through Qt.
    bool show(const QWidget* from, const QRegion& region);
    // Takes the surface away when it can no longer be used (frames paused or stopped); Qt then
    // repaints the square.
    void sync();

    bool isShown() const { return m_shown; }
    // The part of the window the surface covers while shown, in the window's coordinates.
    QRect shownArea() const { return m_area; }
    // The pixels the surface was last handed (the shown area at the window's pixel ratio): the
    // surface's own, where it offers them, so that a frame reaches it uncopied.
    const QImage& image() const { return m_image; }
    // Renders of the whole window over part of the square, and frames that rendered only the
    // layers from the lowest animated one up, since the presenter was made.
    int windowRenders() const { return m_windowRenders; }
    int layerRenders() const { return m_layerRenders; }
    // Of those, the frames whose layers painted themselves straight into the picture (all, or
    // all but those Qt rendered in their place).
    int directLayerPaints() const { return m_directLayerPaints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window() const;
    bool usable() const;
    // The square in the window's coordinates, clipped to what the window shows of it.
    QRect visibleArea() const;
    void scheduleFlush();
    void flush();
    // Everything the window shows over `region` (window coordinates), keeping what lies under
    // the lowest animated layer there.
    void renderWindow(const QRegion& region);
    // What lies under the lowest animated layer, as kept, and the owner's layers from it up.
    void renderLayers(const QRegion& region);
    // The owner's layers from the lowest animated one up over `region` (the owner's
    // coordinates) with one painter on the picture: each that can paints itself, any other is
    // rendered by Qt in its place in the stack. False (nothing painted) when none can.
    bool paintLayersDirectly(const QRegion& region);
    // A paint event of a widget while the presenter renders; true eats it.
    bool paintWhileRendering(QWidget* widget, const QRegion& region);
    void copyRects(const QImage& from, QImage& to, const QRegion& region) const;
    // Forgets what lies under the animated layers (nothing watches it while not shown).
    void dropUnderlay();
    // Makes the surface's own pixels the frame's picture, where it has them at `pixels`; true
    // when they are new. Waits, when needed, until the frame handed over last was read.
    bool adoptSurfaceBuffer(const QSize& pixels);
    void present(const QRegion& region);
    void setFiltering(bool on);
    // Hides the surface and has Qt repaint the square.
    void withdraw();
    // Destroys the surface (before the window it lives in goes).
    void release();

    enum class Pass { none, window, layers };

    QWidget* m_owner;
    QWidget* m_lowest;
    std::function<QRect()> m_areaOf;
    std::function<bool()> m_animating;
    ChildSurfaceFactory m_factory;
    std::unique_ptr<OverlaySurface> m_surface;
    quint32 m_surfaceParent = 0;
    quint32 m_failedParent = 0;
    bool m_shown = false;
    QRect m_area;
    // What changed since the last hand-over (window coordinates): the frames, and Qt's own
    // repaints, which the window's render alone shows right.
    QRegion m_pendingFrames;
    QRegion m_pendingRepaints;
    QImage m_image;
    // What lies under the lowest animated layer, where `m_underlayKept` (window coordinates)
    // says it is current; `m_coveredFromOutside`: where widgets outside the owner paint over it.
    QImage m_underlay;
    QRegion m_underlayKept;
    QRegion m_coveredFromOutside;
    Pass m_pass = Pass::none;
    QRegion m_passRegion;
    bool m_lowestPainted = false;
    bool m_flushQueued = false;
    bool m_filtering = false;
    int m_windowRenders = 0;
    int m_layerRenders = 0;
    int m_directLayerPaints = 0;
};

} // namespace velmora
