#pragma once

#include "effects/Disc.h"

#include <QPointF>

#include <array>
#include <cstddef>
#include <vector>

namespace velmora {

// One tentacle of a frame, ready to draw: its tapering outline, the discs that round its
// joints, and its suckers (discs and highlights) by hue bucket. Recorded frames keep these so
// that playback can combine tentacles from different frames.
struct TentacleRenderChain
{
    // Index of the simulated chain the part was drawn from.
    std::size_t sourceChain = 0;
    int bodyBucket = 0;
    std::vector<QPointF> outline;
    std::vector<Disc> joints;
    // Where the outline folds across the body, the pieces of it that bound the body, as pairs of
    // points (the sheen's rim follows them); empty where the whole outline does.
    std::vector<QPointF> rim;
    std::array<std::vector<Disc>, 4> shSuckers;
    std::array<std::vector<Disc>, 4> hiSuckers;
    std::array<double, 4> shAlphaAccum{};
    std::array<double, 4> hiAlphaAccum{};
    std::array<int, 4> suckerCounts{};
    int segments = 0;
};

// One drawable tentacle frame: every drawn tentacle's part and the frame's sums.
struct TentacleRenderFrame
{
    std::vector<TentacleRenderChain> chainFrames;
    std::array<double, 4> shAlphaAccum{};
    std::array<double, 4> hiAlphaAccum{};
    std::array<int, 4> suckerCounts{};
    int chains = 0;
    int segments = 0;

    // Adds a part (copied) and its sums.
    void add(const TentacleRenderChain& part);
    // Starts the frame again with no parts. The parts' buffers are kept for the parts added
    // next, so that a frame put together again and again from recorded parts allocates nothing.
    void restart();

private:
    std::vector<TentacleRenderChain> m_spare;
};

} // namespace velmora
