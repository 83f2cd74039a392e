#include "platform/linux/LinuxBrowserTabSource.h"

#include "platform/linux/BoundedFile.h"
#include "platform/linux/BrowserHost.h"
#include "platform/linux/FirefoxProfileLocator.h"
#include "platform/linux/FirefoxSession.h"
#include "platform/linux/MozLz4.h"

namespace velmora {
namespace {
// The compressed file is never larger than its decoded bound plus LZ4's worst-case overhead.
constexpr qint64 kMaxFileSize = MozLz4::kMaxDecodedSize + MozLz4::kMaxDecodedSize / 255 + 1024;
} // namespace

LinuxBrowserTabSource::LinuxBrowserTabSource(QString home, QString xdgConfigHome)
    : m_home(std::move(home))
    , m_xdgConfigHome(std::move(xdgConfigHome))
{
}

bool LinuxBrowserTabSource::canRead(BrowserFamily family) const
{
    return family == BrowserFamily::firefox;
}

std::optional<QString> LinuxBrowserTabSource::hostInSessionFile(const QByteArray& file, const QString& windowTitle)
{
    const auto json = MozLz4::decode(file);
    if (!json)
        return std::nullopt;
    return FirefoxSession::frontTabHost(*json, windowTitle);
}

std::optional<QString> LinuxBrowserTabSource::frontTabHost(const BrowserTabQuery& query) const
{
    if (query.family != BrowserFamily::firefox)
        return std::nullopt;

    const FirefoxProfileLocator locator(m_home, m_xdgConfigHome);
    if (const auto profile = locator.profileFor(query.pid))
        if (const auto file = readBoundedFile(FirefoxProfileLocator::recoveryFile(*profile), kMaxFileSize))
            if (auto host = hostInSessionFile(*file, query.windowTitle))
                return host;
    return BrowserHost::tokenInTitle(query.windowTitle);
}

} // namespace velmora
