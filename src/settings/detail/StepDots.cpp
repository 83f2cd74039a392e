#include "settings/detail/StepDots.h"

#include "ui_kit/CapsulePath.h"
#include "ui_kit/V3Palette.h"

#include <QPainter>

namespace velmora {

using namespace OnboardingSteps;

StepDots::StepDots(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents); // the strip drags the window
    m_animation.setDuration(kAnimationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve(QEasingCurve::InOutCubic));
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

void StepDots::setStep(OnboardingStep step)
{
    if (m_step == step)
        return;
    m_from = m_step;
    m_step = step;
    m_animation.stop();
    if (isVisible()) {
        m_progress = 0;
        m_animation.start();
    } else {
        m_progress = 1;
    }
    update();
}

double StepDots::dotWidth(OnboardingStep dotStep) const
{
    const double from = dot(dotStep, m_from).width;
    return from + (dot(dotStep, m_step).width - from) * m_progress;
}

QSize StepDots::sizeHint() const
{
    const double width = kDotWideWidth + (allSteps.size() - 1) * (kDotNarrowWidth + kDotSpacing);
    return {int(width), int(kDotHeight)};
}

QList<QRectF> StepDots::dotRects() const
{
    double total = -kDotSpacing;
    for (const OnboardingStep s : allSteps)
        total += dotWidth(s) + kDotSpacing;
    double x = (width() - total) / 2;
    const double y = (height() - kDotHeight) / 2;
    QList<QRectF> out;
    for (const OnboardingStep s : allSteps) {
        const double w = dotWidth(s);
        out.append(QRectF(x, y, w, kDotHeight));
        x += w + kDotSpacing;
    }
    return out;
}

void StepDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRectF> rects = dotRects();
    const auto color = [](bool lit) { return lit ? V3Palette::purpleLight() : V3Palette::purpleLine(); };
    for (std::size_t i = 0; i < allSteps.size(); ++i)
        painter.fillPath(capsulePath(rects[qsizetype(i)]),
                         V3Palette::mix(color(dot(allSteps[i], m_from).lit), color(dot(allSteps[i], m_step).lit),
                                        m_progress));
}

} // namespace velmora
