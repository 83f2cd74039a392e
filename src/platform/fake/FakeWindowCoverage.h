#pragma once

#include "platform/WindowCoverageSource.h"

namespace velmora {

// Coverage set by hand.
class FakeWindowCoverage final : public WindowCoverageSource
{
    Q_OBJECT
public:
    using WindowCoverageSource::WindowCoverageSource;

    void watch(quintptr windowId) override
    {
        m_window = windowId;
        setCovered(false);
    }
    bool isFullyCovered() const override { return m_covered; }
    quintptr watchedWindow() const { return m_window; }

    void setCovered(bool covered)
    {
        if (covered == m_covered)
            return;
        m_covered = covered;
        Q_EMIT coverageChanged(covered);
    }

private:
    quintptr m_window = 0;
    bool m_covered = false;
};

} // namespace velmora
