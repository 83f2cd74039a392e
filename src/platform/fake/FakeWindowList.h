#pragma once

#include "platform/WindowListSource.h"

namespace velmora {

// A window list that a test writes; nothing set means the list cannot be read. Each write is
// a reported change, unless the test says the list cannot tell its changes.
class FakeWindowList final : public WindowListSource
{
public:
    std::optional<std::vector<ListedWindow>> windows() override
    {
        ++m_queries;
        return m_windows;
    }
    void followChanges(bool on) override { m_following = on; }
    std::optional<quint64> changeCount() override
    {
        if (!m_following || !m_tellsChanges)
            return std::nullopt;
        return m_changes;
    }
    void setWindows(std::optional<std::vector<ListedWindow>> windows)
    {
        m_windows = std::move(windows);
        ++m_changes;
    }
    void setTellsChanges(bool tells) { m_tellsChanges = tells; }
    int queryCount() const { return m_queries; }
    bool following() const { return m_following; }

private:
    std::optional<std::vector<ListedWindow>> m_windows;
    int m_queries = 0;
    quint64 m_changes = 0;
    bool m_following = false;
    bool m_tellsChanges = true;
};

} // namespace velmora
