#pragma once

#include <QPointF>

#include <vector>

namespace velmora {

struct Branch;
class TentacleSim;

// One simulated tentacle: a Verlet chain pinned at its root, driven at its first joint by
// layered sine waves, kicked at its tip by impulses, curled to one side, held to its segment
// length and kept leaning inwards. Times are seconds since the owning simulation's start.
struct TChain
{
    std::vector<QPointF> pos;
    std::vector<QPointF> prev;
    double segLen = 2;
    QPointF basePos;
    double baseAngle = 0;
    double inwardAngle = 0;
    double phase = 0;
    double freqSlow = 0;
    double freqMid = 0;
    double freqFast = 0;
    double baseDriveAmp = 0;
    double curlSign = 1;
    double curlFreq = 0;
    double perSegCurlMax = 0.045;
    double impulse = 0;
    double nextImpulseAt = 0;
    double width = 0;
    double alpha = 0;
    double hueShift = 0;
    double t0 = 0;
    double t1 = 0;

    // The chain of a rest pose, drawing its frequencies and first impulse time from the
    // simulation's random source. A branch without points gives a chain that never moves.
    static TChain fromBranch(const Branch& branch, TentacleSim& sim, double now);
    // One tick of about 1/60 s at time t. Allocates nothing.
    void step(double t, TentacleSim& sim);
};

} // namespace velmora
