#include "effects/EffectInput.h"

#include "core/SanMath.h"

#include <cmath>

namespace velmora::EffectInput {

bool usableRect(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height()) && rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.right()) &&
           std::isfinite(rect.bottom());
}

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

std::size_t count(double value, std::size_t max)
{
    return static_cast<std::size_t>(SanMath::truncClamped(value, 0, static_cast<qint64>(max), 0));
}

} // namespace velmora::EffectInput
