#pragma once

#include <QPainterPath>

#include <array>
#include <vector>

namespace velmora {

// The part of one recorded frame that belongs to one tentacle, so that playback can combine
// tentacles from different recorded frames.
struct TentacleRenderChain
{
    int bodyBucket = 0;
    QPainterPath body;
    std::array<QPainterPath, 4> shSuckers;
    std::array<QPainterPath, 4> hiSuckers;
    std::array<double, 4> shAlphaAccum{};
    std::array<double, 4> hiAlphaAccum{};
    std::array<int, 4> suckerCounts{};
    int segments = 0;
};

// One drawable tentacle frame: bodies in ten paths, sucker discs and highlights in four hue
// buckets, and (when recording) each tentacle's own part.
struct TentacleRenderFrame
{
    std::array<QPainterPath, 10> bodyBuckets;
    std::array<QPainterPath, 4> shSuckers;
    std::array<QPainterPath, 4> hiSuckers;
    std::array<double, 4> shAlphaAccum{};
    std::array<double, 4> hiAlphaAccum{};
    std::array<int, 4> suckerCounts{};
    int chains = 0;
    int segments = 0;
    std::vector<TentacleRenderChain> chainFrames;

    // Paths that overlap themselves fill by non-zero winding.
    TentacleRenderFrame();
};

} // namespace velmora
