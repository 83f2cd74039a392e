#pragma once

#include <QPointF>

#include <vector>

namespace velmora {

// One growing stroke: a polyline from root to tip in the drawing view's coordinates (y down),
// grown over [t0, t1] of its field's growth duration and swaying perpendicular to its chord.
struct Branch
{
    std::vector<QPointF> points;
    double t0 = 0;
    double t1 = 0;
    double width = 0;
    double alpha = 0;
    double hueShift = 0;
    double swayPhase = 0;
    double swayFreq = 0;
    double swayAmp = 0;
    double swayDirX = 0;
    double swayDirY = 0;
};

} // namespace velmora
