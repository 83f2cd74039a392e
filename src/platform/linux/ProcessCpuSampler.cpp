#include "platform/linux/ProcessCpuSampler.h"

#include <ctime>

namespace velmora {

namespace {
double toSeconds(const timespec& ts) { return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9; }
} // namespace

ProcessCpuSampler::ProcessCpuSampler() : m_last(take()) {}

std::optional<ProcessCpuSampler::Sample> ProcessCpuSampler::take()
{
    timespec cpu{};
    timespec wall{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu) != 0 || clock_gettime(CLOCK_MONOTONIC, &wall) != 0)
        return std::nullopt;
    return Sample{toSeconds(cpu), toSeconds(wall)};
}

double ProcessCpuSampler::percent()
{
    const std::optional<Sample> now = take();
    if (!now)
        return -1;
    const std::optional<Sample> last = m_last;
    m_last = now;
    if (!last || now->wall - last->wall <= 0)
        return -1;
    return (now->cpu - last->cpu) / (now->wall - last->wall) * 100.0;
}

} // namespace velmora
