#pragma once

#include <QString>

#include <optional>

namespace velmora {

// The desktop's register of programs started when the user logs in, for this program only.
class AutostartBackend
{
public:
    enum class Status { enabled, requiresApproval, notRegistered, notFound };

    // The codes of the failures our own backends report.
    enum ErrorCode {
        folderNotCreated = 1,
        entryNotWritten = 2,
        entryNotRemoved = 3,
        // The program's path holds a character that the desktops' autostart readers cannot take
        // in a start command ('%' or '\'), so no entry could start it.
        programPathNotLaunchable = 4,
    };

    // Why a registration or unregistration failed: an error domain, a code within it and a
    // description a person can read.
    struct Failure
    {
        QString domain;
        int code = 0;
        QString description;
        QString folder; // the folder that keeps the entries
        bool operator==(const Failure&) const = default;
    };

    // The domain of the failures our own backends report.
    static QString errorDomain() { return QStringLiteral("VelmoraAutostartErrorDomain"); }

    virtual ~AutostartBackend() = default;

    virtual Status status() const = 0;
    // Nothing on success.
    virtual std::optional<Failure> registerItem() = 0;
    virtual std::optional<Failure> unregisterItem() = 0;

    // Whether the program a registration starts lies inside a build folder, where cleaning or
    // moving that folder breaks the start at login.
    virtual bool startsFromBuildFolder() const = 0;
};

} // namespace velmora
