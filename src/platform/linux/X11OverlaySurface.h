#pragma once

#include "platform/OverlaySurface.h"

#include <QByteArray>

#include <functional>
#include <memory>

#include <xcb/xcb.h>

namespace velmora {

class XcbConnection;

// An overlay surface on X11: an unmanaged 32-bit window (or a child window inside one of the
// program's windows) with an empty input shape on a connection of its own, filled from shared
// memory: a small segment that frames drawn elsewhere are copied into, or a picture of the
// window's size that frames are drawn into (`frameBuffer`). After each frame the surface asks
// the server a question and does not wait for the answer: by the next frame it is in the
// socket, and it proves the server has read the memory, so the next frame can be written into
// it. Nothing listens on the connection in between, so a frame costs no wake-up beyond its own.
class X11OverlaySurface final : public OverlaySurface
{
public:
    // Null when the server cannot show such a window here (no 32-bit visual, no shared memory
    // or no shape extension).
    static std::unique_ptr<X11OverlaySurface> create(const QByteArray& display, const QRect& devicePixels);
    // A surface inside `parent` (of the program's windows, at `devicePixels` within it), with
    // the parent's depth and visual, so that it shows opaque pixels as its parent would. It
    // takes no pointer input (the parent gets it) and its pixels start as the parent's. Parts
    // the server asks to be drawn again (the window uncovered without a compositor) are shown
    // again with the next frame. The server destroys the window with its parent: destroy the
    // surface first. Null when the parent's pixels are not 32-bit RGB or there is no shared memory.
    static std::unique_ptr<X11OverlaySurface> createChild(const QByteArray& display, quint32 parent,
                                                          const QRect& devicePixels);
    ~X11OverlaySurface() override;

    quint32 windowNumber() const override { return m_window; }
    void setGeometry(const QRect& devicePixels) override;
    QRect geometry() const override { return m_geometry; }
    void show() override;
    void hide() override;
    void present(const uchar* pixels, qsizetype bytesPerLine, std::span<const QRect> rects) override;
    FrameBuffer frameBuffer() override;

    // Keeps the picture of the window's size attached while the window is hidden, for a surface
    // that is shown again and again: new shared memory costs the program and the X server a
    // fault on every page they touch. When the surface shows again and nobody else holds the
    // picture any more, it is cleared whole and handed out again; otherwise new pixels take
    // over, as without.
    void setKeepsPixelsWhileHidden(bool keep) { m_keepPixels = keep; }

private:
    // Shared memory attached on both sides. The server lets go of it when the surface detaches
    // it; the program's own mapping goes with the last holder of `memory` (a picture over it may
    // outlive the surface's use of it).
    struct Segment
    {
        quint32 id = 0;
        std::shared_ptr<uchar> memory;
        std::size_t bytes = 0;
    };

    explicit X11OverlaySurface(std::unique_ptr<XcbConnection> connection);
    // A surface on a connection of its own to `display`, its window made by `createIn`.
    static std::unique_ptr<X11OverlaySurface> make(const QByteArray& display,
                                                   const std::function<bool(X11OverlaySurface&)>& createIn);
    bool createWindow(const QRect& devicePixels);
    bool createChildWindow(xcb_window_t parent, const QRect& devicePixels);
    void createGraphicsContext();
    enum class Attach { done, refused, noAnswer };
    // A segment of `bytes` shared with the server; the segment stays empty where none can be
    // (refused) or the server did not answer in time (it may next time).
    Attach attach(Segment& segment, std::size_t bytes);
    void detach(Segment& segment);
    bool attachSegment();
    void releaseSegment();
    // Waits (rarely: the answer is normally there already) until the server has read the frame
    // handed over last.
    void awaitLastFrame();

    std::unique_ptr<XcbConnection> m_connection;
    QRect m_geometry;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_colormap_t m_colormap = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    // The segment frames are copied into, attached while the window is shown.
    Segment m_staging;
    bool m_segmentFailed = false;
    // The picture of the window's size frames are drawn into, from when it is first asked for
    // until the window hides or outgrows it.
    Segment m_frame;
    bool m_frameFailed = false;
    bool m_keepPixels = false;
    // The window hid, or changed size, since the picture was last handed out.
    bool m_hiddenSinceHandout = false;
    bool m_resizedSinceHandout = false;
    unsigned int m_pendingAnswer = 0;
    bool m_answerPending = false;
    bool m_child = false;
    quint8 m_depth = 32;
};

} // namespace velmora
