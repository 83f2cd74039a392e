#pragma once

#include "effects/RandomSource.h"

#include <deque>
#include <initializer_list>

namespace velmora::test {

// Hands out a scripted list of 64-bit words, then zeros; counts what was drawn.
class StubRandomSource final : public RandomSource
{
public:
    StubRandomSource(std::initializer_list<quint64> words) : m_words(words) {}

    quint64 next() override
    {
        ++m_drawn;
        if (m_words.empty())
            return 0;
        const quint64 w = m_words.front();
        m_words.pop_front();
        return w;
    }
    int drawn() const { return m_drawn; }

private:
    std::deque<quint64> m_words;
    int m_drawn = 0;
};

} // namespace velmora::test
