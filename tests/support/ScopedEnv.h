#pragma once

#include <QByteArray>

#include <ctime>
#include <optional>

namespace velmora::test {

// Sets an environment variable for one scope and restores the old value afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
        tzset();
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
        tzset();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// Runs a scope in a fixed IANA time zone.
class ScopedTimeZone final : public ScopedEnv
{
public:
    explicit ScopedTimeZone(const char* zone) : ScopedEnv("TZ", QByteArray(zone)) {}
};

} // namespace velmora::test
