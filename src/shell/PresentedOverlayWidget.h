#pragma once

#include <QRegion>
#include <QWidget>

#include <memory>

namespace velmora {

class OverlaySurface;

// The top-level widget of an overlay window whose pixels an overlay surface shows. Qt paints the
// widget and its children into the widget's buffer as for any shown window, but never maps a
// window for it and never sends the buffer to the screen itself, which would make every frame
// wait for the window system; after each repaint the repainted rectangles go to the surface.
// Main thread.
class PresentedOverlayWidget final : public QWidget
{
    Q_OBJECT

public:
    PresentedOverlayWidget(std::unique_ptr<OverlaySurface> surface, Qt::WindowFlags flags);
    ~PresentedOverlayWidget() override;

    OverlaySurface& surface() const { return *m_surface; }
    // Hides the window, lets its content go and hands the surface over, hidden, for another
    // window to use; the widget shows nothing afterwards.
    std::unique_ptr<OverlaySurface> takeSurface();

    // Whether the window's content hands its pixels to the surface itself. Qt then paints
    // nothing of the window (no buffer is even made for it); otherwise the whole window is
    // repainted at once.
    void setContentPresentsItself(bool itself);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followGeometry();
    void presentPainted();

    std::unique_ptr<OverlaySurface> m_surface;
    QRegion m_painted; // what the repaint under way has painted, in the widget's coordinates
    bool m_contentPresentsItself = false;
};

} // namespace velmora
