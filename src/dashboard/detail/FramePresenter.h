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
// Main thread.
class FramePresenter final : public QObject
{
    Q_OBJECT

public:
    // `area` gives the square in `owner`'s coordinates; `animating` tells whether frames run.
    FramePresenter(QWidget* owner, std::function<QRect()> area, std::function<bool()> animating);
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
    // The pixels the surface was last handed (the shown area at the window's pixel ratio).
    const QImage& image() const { return m_image; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window() const;
    bool usable() const;
    // The square in the window's coordinates, clipped to what the window shows of it.
    QRect visibleArea() const;
    void scheduleFlush();
    void flush();
    void render(const QRegion& region);
    void present(const QRegion& region);
    void setFiltering(bool on);
    // Hides the surface and has Qt repaint the square.
    void withdraw();
    // Destroys the surface (before the window it lives in goes).
    void release();

    QWidget* m_owner;
    std::function<QRect()> m_areaOf;
    std::function<bool()> m_animating;
    ChildSurfaceFactory m_factory;
    std::unique_ptr<OverlaySurface> m_surface;
    quint32 m_surfaceParent = 0;
    quint32 m_failedParent = 0;
    bool m_shown = false;
    QRect m_area;
    QRegion m_pending; // window coordinates
    QImage m_image;
    bool m_flushQueued = false;
    bool m_rendering = false;
    bool m_filtering = false;
};

} // namespace velmora
