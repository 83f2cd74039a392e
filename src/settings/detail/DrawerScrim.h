#pragma once

#include "ui_kit/LayerCache.h"

#include <QWidget>

namespace velmora {

// The dimming over the dashboard while the drawer is out: black at up to 0.4, and the drawer's
// soft shadow just left of its edge. It takes every press, so nothing beneath gets one; a tap
// on it asks to close the drawer.
class DrawerScrim final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kOpacity = 0.4;

    explicit DrawerScrim(QWidget* parent = nullptr);

    // 0 (clear) to 1 (fully dimmed), and the x of the drawer's left edge.
    void setProgress(double progress, double drawerLeft);
    double progress() const { return m_progress; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double m_progress = 0;
    double m_drawerLeft = 0;
    bool m_pressed = false;
    LayerCache m_shadow;
};

} // namespace velmora
