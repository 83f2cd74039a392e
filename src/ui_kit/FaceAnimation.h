#pragma once

class QVariantAnimation;
class QWidget;

namespace velmora {

// One 0..1 blend between two faces of a widget (rest and hover, or rest and press), eased
// in-out over a fixed duration; each step repaints the widget. Lives as a member of that widget.
class FaceAnimation final
{
public:
    FaceAnimation(QWidget* widget, int durationMs);
    FaceAnimation(const FaceAnimation&) = delete;
    FaceAnimation& operator=(const FaceAnimation&) = delete;

    double value() const { return m_value; }
    // Runs from the current value to `target`; with `animated` false, stops and jumps there
    // without a repaint.
    void moveTo(double target, bool animated = true);

private:
    QVariantAnimation* m_animation;
    double m_value = 0;
};

} // namespace velmora
