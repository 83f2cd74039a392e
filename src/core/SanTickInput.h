#pragma once

#include <QMetaType>

namespace velmora {

// The inputs of one per-minute step.
struct SanTickInput
{
    int workingContinuousMinutes = 0;
    double idleContinuousSeconds = 0;
    bool isScreenLocked = false;
    bool isDisplayAsleep = false;
    bool isSitting = false; // not locked and idle below 60 s
    int hour = 12;

    bool operator==(const SanTickInput&) const = default;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::SanTickInput)
