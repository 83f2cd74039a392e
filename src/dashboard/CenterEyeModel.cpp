#include "dashboard/CenterEyeModel.h"

#include <algorithm>
#include <cmath>

namespace velmora::CenterEyeModel {

bool isShown(double san)
{
    return san < kShowBelow;
}

double scale(double san)
{
    const double c = std::isnan(san) ? 0.0 : std::clamp(san, 0.0, 100.0);
    return (1 - c / 100) * 0.65 + 0.35;
}

bool needsRegeneration(double generatedFor, double viewSize)
{
    return std::abs(generatedFor - viewSize) > kRegenerateBeyond;
}

} // namespace velmora::CenterEyeModel
