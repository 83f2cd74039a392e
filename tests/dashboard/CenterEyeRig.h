#pragma once

#include "dashboard/CenterEyeView.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleField.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeProcessCpuUsage.h"

#include <cmath>

namespace velmora::test {

// What the centre eye runs on in a test: a steady clock the test moves by hand, a seeded random
// source and quiet collectors.
struct CenterEyeRig
{
    CenterEyeView::Services services()
    {
        return CenterEyeView::Services{
            .clock = &clock,
            .random = &random,
            .field = TentacleField::Services::writingToLog(random, clock, perfLog, diagnostics)};
    }

    // Moves the clock on by `seconds` in frames of 1/30 s, stepping the eye at each as its frame
    // ticker would: the tentacles grow and sway without waiting for real time.
    void run(CenterEyeView& eye, double seconds)
    {
        const int frames = static_cast<int>(std::ceil(seconds * 30));
        for (int i = 0; i < frames; ++i) {
            clock.advance(1.0 / 30);
            eye.step();
        }
    }

    FakeMonotonicClock clock{100};
    SplitMix64Generator random{7};
    FakeProcessCpuUsage cpu;
    SanPerfLog perfLog{false, clock, cpu, [](const QString&) {}};
    SanRenderDiagnostics diagnostics{false, [](const QString&) {}};
};

} // namespace velmora::test
