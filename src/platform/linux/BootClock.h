#pragma once

namespace velmora {

// Seconds on the kernel's boot clock: monotonic, and unlike the steady clock it keeps counting
// while the machine is suspended, so idle time measured across a suspend stays true.
double bootClockSeconds();

} // namespace velmora
