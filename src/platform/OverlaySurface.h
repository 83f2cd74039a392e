#pragma once

#include <QRect>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <span>

namespace velmora {

// A window of the program's own above all others (or above the rest of one of the program's
// windows, inside it), which shows the pixels the program hands it and lets every click
// through. Handing over a frame never waits for the window system: a surface that animates
// many times a second wakes the program once per frame, not once per round trip.
class OverlaySurface
{
public:
    virtual ~OverlaySurface() = default;

    // The window system's number for the window.
    virtual quint32 windowNumber() const = 0;
    // Position and size on the desktop (inside the parent window, for a surface inside one), in
    // device pixels.
    virtual void setGeometry(const QRect& devicePixels) = 0;
    virtual QRect geometry() const = 0;
    // Shows the window above the others, without taking the focus; its pixels start transparent.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Shows `rects` (device pixels inside the window) of `pixels`: rows of 32-bit premultiplied
    // ARGB, `bytesPerLine` apart, starting at the window's top-left pixel.
    virtual void present(const uchar* pixels, qsizetype bytesPerLine, std::span<const QRect> rects) = 0;

    // Pixels of the window's size (rows of 32-bit premultiplied ARGB, `bytesPerLine` apart) that
    // the window system reads straight from: a frame drawn into them and handed to present()
    // from `pixels` with the same rows goes to the screen without a copy. New pixels are
    // transparent; they keep what is drawn into them.
    struct FrameBuffer
    {
        std::shared_ptr<uchar> pixels; // valid for as long as it is held
        QSize size;
        qsizetype bytesPerLine = 0;
    };
    // Ask before drawing each frame: it waits, when needed, until the window system has read the
    // frame handed over last. After the window hid or changed size the pixels are new (ones held
    // from before stay valid memory, but show nothing any more). Empty where the surface has
    // none; frames are then drawn elsewhere and copied.
    virtual FrameBuffer frameBuffer() { return {}; }
};

// Makes a surface inside one of the program's windows: `parentWindow` is the window system's
// number for it, `devicePixels` the place within it. Null where none can be made there.
using ChildSurfaceFactory =
    std::function<std::unique_ptr<OverlaySurface>(quint32 parentWindow, const QRect& devicePixels)>;

} // namespace velmora
