#pragma once

#include "platform/WindowListSource.h"

namespace velmora {

// A window list that a test writes; nothing set means the list cannot be read.
class FakeWindowList final : public WindowListSource
{
public:
    std::optional<std::vector<ListedWindow>> windows() override
    {
        ++m_queries;
        return m_windows;
    }
    void setWindows(std::optional<std::vector<ListedWindow>> windows) { m_windows = std::move(windows); }
    int queryCount() const { return m_queries; }

private:
    std::optional<std::vector<ListedWindow>> m_windows;
    int m_queries = 0;
};

} // namespace velmora
