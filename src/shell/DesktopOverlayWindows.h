#pragma once

#include "effects/OverlayWindow.h"

#include <memory>

namespace velmora {

class CompositorSource;
class SpareOverlaySurfaces;
class X11OverlayHints;

// Overlay windows on the desktop as Qt top-level widgets: above all others, translucent,
// transparent for input and never focused. On X11 the window manager does not manage them: a
// frame it put around one would catch the clicks the window lets through, and unmanaged windows
// stay on every desktop by themselves. A window is handed out only
// where it can really be seen through and clicked through: a compositing manager draws the
// desktop, and on X11 the window's input shape has been checked to be empty. Otherwise the screen
// effects stay off, and the log says why once.
class DesktopOverlayWindows final : public OverlayWindowFactory
{
public:
    // `compositor` must outlive the factory.
    explicit DesktopOverlayWindows(const CompositorSource& compositor);
    ~DesktopOverlayWindows() override;

    std::unique_ptr<OverlayWindow> create(const QRect& frame) override;
    std::optional<QRect> mainScreenFrame() const override;

private:
    const CompositorSource& m_compositor;
    std::unique_ptr<X11OverlayHints> m_hints; // X11 only
    bool m_reportedInputShape = false;
    // Surfaces of windows that went, for the next ones (X11 only).
    std::shared_ptr<SpareOverlaySurfaces> m_spare;
};

} // namespace velmora
