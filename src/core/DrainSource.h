#pragma once

#include "core/EnumTable.h"

namespace velmora {

// What drained SAN during a reading's interval.
enum class DrainSource { work, sit, night };

inline constexpr EnumTable<DrainSource, 3> kDrainSourceTable{{{
    {DrainSource::work, u"work"},
    {DrainSource::sit, u"sit"},
    {DrainSource::night, u"night"},
}}};

} // namespace velmora
