#pragma once

#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleField.h"
#include "platform/fake/FakeProcessCpuUsage.h"

namespace velmora::test {

// What a rift eye's tentacle field draws from: a random source of its own, a quiet performance
// log and the diagnostics the test reads.
struct EyeFields
{
    EyeFields(MonotonicClock& clock, SanRenderDiagnostics& diagnostics)
        : perfLog(false, clock, cpu, [](const QString&) {})
        , services(TentacleField::Services::writingToLog(random, clock, perfLog, diagnostics))
    {
    }

    SplitMix64Generator random{5};
    FakeProcessCpuUsage cpu;
    SanPerfLog perfLog;
    TentacleField::Services services;
};

} // namespace velmora::test
