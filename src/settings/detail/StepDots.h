#pragma once

#include "settings/OnboardingSteps.h"

#include <QVariantAnimation>
#include <QWidget>

namespace velmora {

// The onboarding's row of step dots: one capsule per page, the current one wide, the pages up
// to it lit. Centred in its width.
class StepDots final : public QWidget
{
    Q_OBJECT

public:
    explicit StepDots(QWidget* parent = nullptr);

    static constexpr int kAnimationMs = 200;

    // Moves to a step; the widths and colours ease over 0.2 s while the dots are on screen.
    void setStep(OnboardingStep step);
    OnboardingStep step() const { return m_step; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }
    // Where each dot is drawn now, in widget coordinates.
    QList<QRectF> dotRects() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double dotWidth(OnboardingStep dotStep) const;

    OnboardingStep m_step = OnboardingStep::intro;
    OnboardingStep m_from = OnboardingStep::intro;
    double m_progress = 1; // from m_from (0) to m_step (1)
    QVariantAnimation m_animation;
};

} // namespace velmora
