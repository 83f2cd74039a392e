#pragma once

#include <QObject>

namespace velmora {

// The desktop's "reduce motion" wish. Reading never blocks: implementations answer from a cached
// value and signal when it changes. Main thread.
class ReduceMotionSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ReduceMotionSource() override = default;

    virtual bool reduceMotion() const = 0;

Q_SIGNALS:
    void reduceMotionChanged(bool reduce);
};

} // namespace velmora
