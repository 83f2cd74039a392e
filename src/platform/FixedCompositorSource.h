#pragma once

#include "platform/CompositorSource.h"

namespace velmora {

// An answer that never changes: a Wayland session always composites; a platform without a
// desktop (offscreen) never does.
class FixedCompositorSource final : public CompositorSource
{
    Q_OBJECT
public:
    explicit FixedCompositorSource(bool running, QObject* parent = nullptr)
        : CompositorSource(parent), m_running(running)
    {
    }

    bool isRunning() const override { return m_running; }

private:
    bool m_running;
};

} // namespace velmora
