#pragma once

#include "platform/ProcessCpuUsage.h"

#include <optional>

namespace velmora {

// The process's CPU time (all threads) over the monotonic time since the previous reading, or
// since construction for the first one.
class ProcessCpuSampler final : public ProcessCpuUsage
{
public:
    ProcessCpuSampler();
    double percent() override;

private:
    struct Sample
    {
        double cpu = 0;
        double wall = 0;
    };
    static std::optional<Sample> take();
    std::optional<Sample> m_last;
};

} // namespace velmora
