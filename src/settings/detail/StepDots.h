#pragma once

#include "settings/OnboardingSteps.h"

#include <QWidget>

namespace velmora {

// The onboarding's row of step dots: one capsule per page, the current one wide, the pages up
// to it lit. Centred in its width.
class StepDots final : public QWidget
{
    Q_OBJECT

public:
    explicit StepDots(QWidget* parent = nullptr);

    void setStep(OnboardingStep step);
    OnboardingStep step() const { return m_step; }
    // Where each dot is drawn, in widget coordinates.
    QList<QRectF> dotRects() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingStep m_step = OnboardingStep::intro;
};

} // namespace velmora
