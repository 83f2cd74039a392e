#pragma once

#include "core/EnumTable.h"

#include <QString>

namespace velmora {

// The band a SAN value falls in; the popover shows its label.
enum class SanState { stable, caution, low, critical };

inline constexpr EnumTable<SanState, 4> kSanStateTable{{{
    {SanState::stable, u"stable", u"稳定"},
    {SanState::caution, u"caution", u"注意"},
    {SanState::low, u"low", u"低 SAN"},
    {SanState::critical, u"critical", u"临界"},
}}};

// stable from 70 up (above 100 too), caution from 40, low from 20; critical below 20, for
// negative values and for a NaN.
SanState sanStateFor(double value);

// The text the popover shows for a band.
inline QString label(SanState state) { return kSanStateTable.displayName(state); }

} // namespace velmora
