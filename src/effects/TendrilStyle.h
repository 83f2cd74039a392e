#pragma once

#include "core/EnumTable.h"

namespace velmora {

// How a tendril's polyline becomes a path: straight segments, or quadratic curves through the
// midpoints of its segments.
enum class TendrilStyle { straight, curved };

inline constexpr EnumTable<TendrilStyle, 2> kTendrilStyleTable{{{
    {TendrilStyle::straight, u"直线", u"直线"},
    {TendrilStyle::curved, u"流体", u"流体"},
}}};

inline QString rawValue(TendrilStyle e) { return kTendrilStyleTable.rawValue(e); }

} // namespace velmora
