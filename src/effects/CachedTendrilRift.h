#pragma once

#include <QtGlobal>

#include <array>
#include <vector>

namespace velmora {

// The geometry of a tendril rift: dots ringing the core and short tendrils around it, all from
// the rift's seed, as fractions of the drawn radius.
struct CachedTendrilRift
{
    struct Dot
    {
        double baseAng = 0; // radians around the centre
        double rradFrac = 0; // 0.88 to 1.25 of the radius
        bool isHi = false; // drawn in the bright colour
    };
    struct RootDot
    {
        double jaDelta = 0; // radians from the tendril's root angle
        double jrFrac = 0; // 0.85 to 1.1 of the radius
    };
    struct Tendril
    {
        double baseAngle0 = 0;
        double lengthFrac = 0;
        double swayPhase = 0;
        double swayFreq = 0;
        double swayAmp = 0;
        std::array<double, 8> segDeltas{}; // the turn before each segment
        double baseW = 0;
        std::vector<RootDot> rootDots; // 2 or 3
    };

    std::vector<Dot> dots;
    std::vector<Tendril> tendrils;

    static CachedTendrilRift generate(quint64 seed);
};

} // namespace velmora
