#include "settings/OnboardingSteps.h"

namespace velmora::OnboardingSteps {

std::optional<OnboardingStep> previous(OnboardingStep step)
{
    const int i = int(step);
    if (i <= 0)
        return std::nullopt;
    return allSteps[std::size_t(i - 1)];
}

std::optional<OnboardingStep> next(OnboardingStep step)
{
    const std::size_t i = std::size_t(step) + 1;
    if (i >= allSteps.size())
        return std::nullopt;
    return allSteps[i];
}

bool hasBack(OnboardingStep step)
{
    return previous(step).has_value();
}

QString primaryTitle(OnboardingStep step)
{
    return step == OnboardingStep::monitor ? QStringLiteral("开始监视") : QStringLiteral("继续");
}

Dot dot(OnboardingStep dotStep, OnboardingStep current)
{
    return Dot{dotStep == current ? kDotWideWidth : kDotNarrowWidth, int(dotStep) <= int(current)};
}

} // namespace velmora::OnboardingSteps
