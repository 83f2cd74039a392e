#pragma once

#include "platform/CompositorSource.h"

namespace velmora {

// A compositing manager started and stopped by hand.
class FakeCompositorSource final : public CompositorSource
{
    Q_OBJECT
public:
    explicit FakeCompositorSource(bool running = true, QObject* parent = nullptr)
        : CompositorSource(parent), m_running(running)
    {
    }

    bool isRunning() const override { return m_running; }
    void setRunning(bool running)
    {
        if (running == m_running)
            return;
        m_running = running;
        Q_EMIT runningChanged(running);
    }

private:
    bool m_running;
};

} // namespace velmora
