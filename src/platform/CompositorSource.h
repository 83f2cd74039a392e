#pragma once

#include <QObject>

namespace velmora {

// Whether a compositing manager draws the desktop. Without one a translucent window is drawn
// opaque (black where it is clear), so nothing see-through may be on screen. Reading never
// blocks: implementations answer from what they last learnt and signal each change. Main thread.
class CompositorSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CompositorSource() override = default;

    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void runningChanged(bool running);
};

} // namespace velmora
