#pragma once

#include "platform/ReduceMotionSource.h"

namespace velmora {

// A reduce-motion wish set by hand; counts how often it is read.
class FakeReduceMotion final : public ReduceMotionSource
{
    Q_OBJECT
public:
    using ReduceMotionSource::ReduceMotionSource;

    bool reduceMotion() const override
    {
        ++m_reads;
        return m_reduce;
    }
    void setReduceMotion(bool reduce)
    {
        if (reduce == m_reduce)
            return;
        m_reduce = reduce;
        Q_EMIT reduceMotionChanged(reduce);
    }
    int readCount() const { return m_reads; }

private:
    bool m_reduce = false;
    mutable int m_reads = 0;
};

} // namespace velmora
