#pragma once

#include <QString>

#include <array>
#include <optional>

namespace velmora {

// The pages of the first-run onboarding, in the order they are walked.
enum class OnboardingStep { intro = 0, sanConcept = 1, permissions = 2, monitor = 3 };

namespace OnboardingSteps {

inline constexpr std::array<OnboardingStep, 4> allSteps{OnboardingStep::intro, OnboardingStep::sanConcept,
                                                        OnboardingStep::permissions, OnboardingStep::monitor};

// The page before or after a page; none at either end.
std::optional<OnboardingStep> previous(OnboardingStep step);
std::optional<OnboardingStep> next(OnboardingStep step);
// Whether the page shows "上一步".
bool hasBack(OnboardingStep step);
// "开始监视" on the last page, "继续" elsewhere.
QString primaryTitle(OnboardingStep step);

// One step dot while `current` is shown: wide for the current step, lit up to it.
struct Dot
{
    double width = 0;
    bool lit = false;
    bool operator==(const Dot&) const = default;
};
inline constexpr double kDotHeight = 5;
inline constexpr double kDotWideWidth = 22;
inline constexpr double kDotNarrowWidth = 8;
inline constexpr double kDotSpacing = 6;
Dot dot(OnboardingStep dotStep, OnboardingStep current);

} // namespace OnboardingSteps

} // namespace velmora
