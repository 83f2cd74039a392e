#pragma once

namespace velmora {

// The share of one processor core this process has used recently, in percent (100 = one full
// core; several busy threads can give more); -1 when it cannot be read.
class ProcessCpuUsage
{
public:
    virtual ~ProcessCpuUsage() = default;
    virtual double percent() = 0;
};

} // namespace velmora
