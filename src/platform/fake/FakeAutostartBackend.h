#pragma once

#include "platform/AutostartBackend.h"

#include <utility>

namespace velmora {

// An autostart register kept in memory. A test sets the status the next answers give and a
// failure that the next registration or unregistration reports.
class FakeAutostartBackend final : public AutostartBackend
{
public:
    Status status() const override
    {
        ++m_statusReads;
        return m_status;
    }

    std::optional<Failure> registerItem() override { return change(Status::enabled); }
    std::optional<Failure> unregisterItem() override { return change(Status::notRegistered); }
    bool startsFromBuildFolder() const override { return m_fromBuildFolder; }

    void setStatus(Status status) { m_status = status; }
    void failNextWith(Failure failure) { m_nextFailure = std::move(failure); }
    // The status a successful registration leads to (a desktop may want approval first).
    void setStatusAfterRegister(Status status) { m_afterRegister = status; }
    void setStartsFromBuildFolder(bool fromBuildFolder) { m_fromBuildFolder = fromBuildFolder; }

    int statusReads() const { return m_statusReads; }
    int changes() const { return m_changes; }

private:
    std::optional<Failure> change(Status wanted)
    {
        ++m_changes;
        if (m_nextFailure)
            return std::exchange(m_nextFailure, std::nullopt);
        m_status = wanted == Status::enabled ? m_afterRegister : wanted;
        return std::nullopt;
    }

    Status m_status = Status::notRegistered;
    Status m_afterRegister = Status::enabled;
    std::optional<Failure> m_nextFailure;
    bool m_fromBuildFolder = false;
    mutable int m_statusReads = 0;
    int m_changes = 0;
};

} // namespace velmora
