#pragma once

#include <QRectF>

#include <cstddef>

namespace velmora::EffectInput {

// A rectangle generators can work in: finite corners and a positive, finite size.
bool usableRect(const QRectF& rect);
// A strength or density that is not finite counts as 0.
double finiteOrZero(double value);
// A count computed in double: truncated towards zero, clamped into [0, max]; NaN gives 0.
std::size_t count(double value, std::size_t max);

} // namespace velmora::EffectInput
