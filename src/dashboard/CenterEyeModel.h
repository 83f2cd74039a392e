#pragma once

namespace velmora {

// The rules of the ring of tentacles behind the orb: shown below SAN 90, grown by a scale
// from 0.35 (SAN 100) to 1 (SAN 0), and made anew only when its square changes size.
namespace CenterEyeModel {

inline constexpr double kShowBelow = 90;
inline constexpr int kTentacles = 12;
inline constexpr double kRegenerateBeyond = 0.5; // points of change in the square's size

bool isShown(double san);
// (1 - c / 100) x 0.65 + 0.35 with c the SAN clamped to 0..100; a NaN counts as 0.
double scale(double san);
// True when branches made for `generatedFor` no longer fit a square of `viewSize`.
bool needsRegeneration(double generatedFor, double viewSize);

} // namespace CenterEyeModel
} // namespace velmora
