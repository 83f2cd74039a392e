#pragma once

#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

namespace velmora::test {

// The environment the single-instance guard reads, for one scope: no runtime folder from the
// session, and the temporary, cache and data folders at "tmp", "cache" and "data" in `dir`.
class GuardEnvironment final
{
public:
    explicit GuardEnvironment(const QTemporaryDir& dir)
        : m_runtime("XDG_RUNTIME_DIR", std::nullopt)
        , m_temp("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("tmp"))))
        , m_cache("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))))
        , m_data("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))))
    {
    }

private:
    ScopedEnv m_runtime;
    ScopedEnv m_temp;
    ScopedEnv m_cache;
    ScopedEnv m_data;
};

} // namespace velmora::test
