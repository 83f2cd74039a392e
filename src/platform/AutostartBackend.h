#pragma once

#include <QString>

#include <optional>

namespace velmora {

// The desktop's register of programs started when the user logs in, for this program only.
class AutostartBackend
{
public:
    enum class Status { enabled, requiresApproval, notRegistered, notFound };

    // Why a registration or unregistration failed: an error domain, a code within it and a
    // description a person can read.
    struct Failure
    {
        QString domain;
        int code = 0;
        QString description;
        bool operator==(const Failure&) const = default;
    };

    // The domain of the failures our own backends report.
    static QString errorDomain() { return QStringLiteral("VelmoraAutostartErrorDomain"); }

    virtual ~AutostartBackend() = default;

    virtual Status status() const = 0;
    // Nothing on success.
    virtual std::optional<Failure> registerItem() = 0;
    virtual std::optional<Failure> unregisterItem() = 0;
};

} // namespace velmora
