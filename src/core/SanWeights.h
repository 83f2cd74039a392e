#pragma once

namespace velmora {

// Rates (SAN per minute) and per-session caps of the per-minute SAN model.
struct SanWeights
{
    double w_work = 0.15;
    double w_sit = 0.1;
    double w_idle = 0.3;
    double w_screenLock = 0.5;
    double w_displaySleep = 0.4;
    double cap_idle = 30;
    double cap_screenLock = 60;
    double cap_displaySleep = 40;

    // The defaults, shared process-wide.
    static const SanWeights& standard();

    bool operator==(const SanWeights&) const = default;
};

} // namespace velmora
