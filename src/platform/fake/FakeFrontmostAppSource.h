#pragma once

#include "platform/FrontmostAppSource.h"

namespace velmora {

// A frontmost application that a test sets by hand; setting a different one signals the change.
class FakeFrontmostAppSource final : public FrontmostAppSource
{
    Q_OBJECT
public:
    using FrontmostAppSource::FrontmostAppSource;

    std::optional<FrontmostApp> frontmostApplication() override
    {
        ++m_queries;
        return m_app;
    }
    void setFrontmost(std::optional<FrontmostApp> app)
    {
        const bool changed = !sameApplication(m_app, app);
        m_app = std::move(app);
        if (changed)
            Q_EMIT frontmostApplicationChanged();
    }
    int queryCount() const { return m_queries; }

private:
    static bool sameApplication(const std::optional<FrontmostApp>& a, const std::optional<FrontmostApp>& b)
    {
        return a.has_value() == b.has_value() && (!a || (a->id == b->id && a->pid == b->pid));
    }

    std::optional<FrontmostApp> m_app;
    int m_queries = 0;
};

} // namespace velmora
