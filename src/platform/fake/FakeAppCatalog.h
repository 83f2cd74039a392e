#pragma once

#include "platform/AppCatalog.h"

namespace velmora {

// A catalog that holds exactly the applications a test gives it.
class FakeAppCatalog final : public AppCatalog
{
public:
    explicit FakeAppCatalog(QList<DesktopApp> apps = {}) : m_apps(std::move(apps)) {}

    std::optional<DesktopApp> app(const QString& id) const override
    {
        for (const DesktopApp& a : m_apps)
            if (a.id == id)
                return a;
        return std::nullopt;
    }
    QList<DesktopApp> apps() const override { return m_apps; }
    void setApps(QList<DesktopApp> apps) { m_apps = std::move(apps); }

private:
    QList<DesktopApp> m_apps;
};

} // namespace velmora
