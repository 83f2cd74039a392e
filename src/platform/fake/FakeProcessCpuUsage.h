#pragma once

#include "platform/ProcessCpuUsage.h"

namespace velmora {

// A CPU reading a test sets by hand.
class FakeProcessCpuUsage final : public ProcessCpuUsage
{
public:
    double percent() override { return value; }
    double value = 0;
};

} // namespace velmora
