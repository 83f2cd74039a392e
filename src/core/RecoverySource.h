#pragma once

#include "core/EnumTable.h"

namespace velmora {

// What restored SAN during a reading's interval.
enum class RecoverySource { idle, screenLock, displaySleep };

inline constexpr EnumTable<RecoverySource, 3> kRecoverySourceTable{{{
    {RecoverySource::idle, u"idle"},
    {RecoverySource::screenLock, u"screenLock"},
    {RecoverySource::displaySleep, u"displaySleep"},
}}};

} // namespace velmora
