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
}

void StepDots::setStep(OnboardingStep step)
{
    if (m_step == step)
        return;
    m_step = step;
    update();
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
        total += dot(s, m_step).width + kDotSpacing;
    double x = (width() - total) / 2;
    const double y = (height() - kDotHeight) / 2;
    QList<QRectF> out;
    for (const OnboardingStep s : allSteps) {
        const double w = dot(s, m_step).width;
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
    for (std::size_t i = 0; i < allSteps.size(); ++i)
        painter.fillPath(capsulePath(rects[qsizetype(i)]),
                         dot(allSteps[i], m_step).lit ? V3Palette::purpleLight() : V3Palette::purpleLine());
}

} // namespace velmora
