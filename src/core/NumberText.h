#pragma once

#include <QString>

namespace velmora {

// Numbers written the way C's printf writes them, but never through the C locale.
namespace NumberText {

// "%.<precision>f": exact halves round to the even digit (12.5 -> "12", 0.25 -> "0.2"), where
// QString::number would round them up; the decimal mark is always '.'.
QString fixed(double value, int precision);

} // namespace NumberText
} // namespace velmora
