#pragma once

#include "core/SanCoordinator.h"

namespace velmora {

// The one door to the coordinator's operations that nothing in the running program calls: tests
// and benchmarks set SAN, the work minutes, an alert or the day's seconds directly through it.
// The coordinator's public interface keeps only what the program itself uses.
class SanCoordinatorTestAccess final
{
public:
    explicit SanCoordinatorTestAccess(SanCoordinator& coordinator) : m_coordinator(coordinator) {}

    // With `advance`, steps the work minutes as the tick does from `locked` and `idle`; without
    // it, raises them to `minutes` when lower. Then runs the tick's second half at `hour` (now's
    // hour when none), display awake.
    void debugTick(std::optional<qint64> minutes, bool advance, bool locked, double idle, std::optional<int> hour)
    {
        m_coordinator.debugTick(minutes, advance, locked, idle, hour);
    }
    // SAN clamped to 0..100, published, stored as a reading and as the last SAN.
    void debugSetSan(double value) { m_coordinator.debugSetSan(value); }
    // Raises an alert of that reason when none is pending.
    void debugTriggerAlert(AlertEvent::Reason reason) { m_coordinator.debugTriggerAlert(reason); }
    // Raises the work minutes to `count` when lower, and publishes them.
    void debugRaiseWorkMinutes(qint64 count) { m_coordinator.debugRaiseWorkMinutes(count); }
    // SAN 100, minutes 0, no pending alert; a reading of 100 stored. The day's counters stay.
    void resetSan() { m_coordinator.resetSan(); }
    // Sets the immersion timer's active seconds for today and recomputes SAN.
    void setTodayImmersionSeconds(qint64 seconds) { m_coordinator.setTodayImmersionSeconds(seconds); }
    // While on, the day's counters move but SAN is not recomputed from them.
    void setDebugModeEnabled(bool enabled) { m_coordinator.setDebugModeEnabled(enabled); }
    // Publishes a settings record without saving it, as if another window had just changed it.
    void publishSettings(const SanSettings& settings) { m_coordinator.publishSettings(settings); }

private:
    SanCoordinator& m_coordinator;
};

} // namespace velmora
