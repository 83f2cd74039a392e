#pragma once

#include "platform/BrowserTabSource.h"

#include <QHash>
#include <QList>

#include <mutex>
#include <set>
#include <thread>

namespace velmora {

// A tab source whose answers a test sets per application id; records every query and the
// thread it ran on.
class FakeBrowserTabSource final : public BrowserTabSource
{
public:
    bool canRead(BrowserFamily family) const override { return m_families.count(family) > 0; }

    std::optional<QString> frontTabHost(const BrowserTabQuery& query) const override
    {
        const std::lock_guard lock(m_mutex);
        m_queries.append(query);
        m_threads.append(std::this_thread::get_id());
        return m_hosts.value(query.appId);
    }

    void setReadable(std::set<BrowserFamily> families) { m_families = std::move(families); }
    // An answer for the application; std::nullopt makes its queries fail.
    void setHost(const QString& appId, std::optional<QString> host)
    {
        const std::lock_guard lock(m_mutex);
        m_hosts.insert(appId, std::move(host));
    }
    QList<BrowserTabQuery> queries() const
    {
        const std::lock_guard lock(m_mutex);
        return m_queries;
    }
    QList<std::thread::id> queryThreads() const
    {
        const std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    std::set<BrowserFamily> m_families{BrowserFamily::safari, BrowserFamily::chromium, BrowserFamily::firefox};
    QHash<QString, std::optional<QString>> m_hosts;
    mutable QList<BrowserTabQuery> m_queries;
    mutable QList<std::thread::id> m_threads;
    mutable std::mutex m_mutex;
};

} // namespace velmora
