#pragma once

#include "core/SanReading.h"

#include <QList>

#include <utility>

namespace velmora::test {

inline constexpr double kDay = 86400.0;

// A reading as the history keeps it: a time, a value and what drained it, if anything.
inline SanReading reading(double timestamp, double value = 50.0, QList<DrainSource> drains = {})
{
    return SanReading{timestamp, value, std::move(drains), {}};
}

} // namespace velmora::test
