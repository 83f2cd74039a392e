#include "platform/linux/LinuxBrowserTabSource.h"

#include "platform/BoundedFile.h"
#include "platform/linux/BrowserHost.h"
#include "platform/linux/ChromiumProfileLocator.h"
#include "platform/linux/ChromiumSession.h"
#include "platform/linux/FirefoxProfileLocator.h"
#include "platform/linux/FirefoxSession.h"
#include "platform/linux/MappedBuffer.h"
#include "platform/linux/MozLz4.h"

namespace velmora {
namespace {
// The compressed file is never larger than its decoded bound plus LZ4's worst-case overhead.
constexpr qint64 kMaxFileSize = MozLz4::kMaxDecodedSize + MozLz4::kMaxDecodedSize / 255 + 1024;

// Decodes and walks a session piece by piece; a declared size past the bound stops the read at
// the header, and the file then names no host.
std::optional<FirefoxSession::Fronts> firefoxFronts(MozLz4::Decoder::Read read)
{
    MozLz4::Decoder decoder(std::move(read));
    JsonStream json([&decoder] { return decoder.next(); });
    std::optional<FirefoxSession::Fronts> fronts = FirefoxSession::fronts(json);
    return fronts && decoder.finished() ? fronts : std::nullopt;
}

std::optional<FirefoxSession::Fronts> readFirefoxSession(const QString& path)
{
    std::optional<BoundedFile> file = BoundedFile::open(path, kMaxFileSize);
    if (!file)
        return std::nullopt;
    return firefoxFronts([&file](char* out, qsizetype length) { return file->read(out, length); });
}

// The replay points into the file's bytes; they go back to the system whole right after it.
std::optional<ChromiumSession::Summary> readChromiumSession(const QString& path)
{
    std::optional<BoundedFile> file = BoundedFile::open(path, ChromiumSession::kMaxFileSize);
    if (!file)
        return std::nullopt;
    MappedBuffer bytes(qsizetype(file->size()));
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype n = file->read(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes.isNull() ? std::nullopt : ChromiumSession::replay(bytes.view());
}

} // namespace

LinuxBrowserTabSource::LinuxBrowserTabSource(QString home, QString xdgConfigHome,
                                             std::unique_ptr<const BrowserWindowInspector> windows)
    : m_home(std::move(home))
    , m_xdgConfigHome(std::move(xdgConfigHome))
    , m_windows(std::move(windows))
{
}

bool LinuxBrowserTabSource::canRead(BrowserFamily family) const
{
    return family == BrowserFamily::firefox || family == BrowserFamily::chromium;
}

std::optional<QString> LinuxBrowserTabSource::hostInSessionFile(const QByteArray& file, const QString& windowTitle)
{
    const std::optional<FirefoxSession::Fronts> fronts = firefoxFronts(MozLz4::memoryReader(file));
    return fronts ? FirefoxSession::frontTabHost(*fronts, windowTitle) : std::nullopt;
}

std::optional<QString> LinuxBrowserTabSource::frontTabHost(const BrowserTabQuery& query) const
{
    switch (query.family) {
    case BrowserFamily::firefox:
        return firefoxTabHost(query);
    case BrowserFamily::chromium:
        return chromiumTabHost(query);
    case BrowserFamily::safari:
        break;
    }
    return std::nullopt;
}

std::optional<QString> LinuxBrowserTabSource::firefoxTabHost(const BrowserTabQuery& query) const
{
    const FirefoxProfileLocator locator(m_home, m_xdgConfigHome);
    if (const auto profile = locator.profileFor(query.pid))
        if (const auto fronts = m_firefoxSessions.get(FirefoxProfileLocator::recoveryFile(*profile), readFirefoxSession))
            if (auto host = FirefoxSession::frontTabHost(*fronts, query.windowTitle))
                return host;
    return BrowserHost::tokenInTitle(query.windowTitle);
}

std::optional<QString> LinuxBrowserTabSource::chromiumTabHost(const BrowserTabQuery& query) const
{
    // A window we cannot see, or one that is neither tabbed nor a pop-up (an application window,
    // a dialog), is not the page the session file describes: the browser is booked.
    const std::optional<BrowserWindowFacts> window = m_windows ? m_windows->inspect(query.windowId) : std::nullopt;
    if (!window || (window->role != u"browser" && window->role != u"pop-up"))
        return QString();

    const ChromiumProfileLocator locator(m_home, m_xdgConfigHome);
    const QString userDataDir =
        ChromiumProfileLocator::userDataDirInInstance(window->instance).value_or(locator.userDataDir(query.appId));
    const std::optional<ChromiumProfileLocator::Profiles> profiles = ChromiumProfileLocator::profilesIn(userDataDir);
    const std::optional<ChromiumSession::Summary> front = profiles ? chromiumSessionOf(profiles->front) : std::nullopt;
    if (!front)
        return std::nullopt;

    // Every open profile of the browser shares its windows; a window more than their session
    // files know is a private one, and it may be the one in front.
    int known = front->openWindows;
    if (profiles->open) {
        known = 0;
        for (const QString& profile : *profiles->open) {
            const auto session = profile == profiles->front ? front : chromiumSessionOf(profile);
            known += session ? session->openWindows : 0;
        }
    }
    if (known != window->browserWindows)
        return QString();
    return front->frontHost;
}

std::optional<ChromiumSession::Summary> LinuxBrowserTabSource::chromiumSessionOf(const QString& profile) const
{
    const std::optional<QString> path = ChromiumProfileLocator::newestSessionFile(profile);
    return path ? m_chromiumSessions.get(*path, readChromiumSession) : std::nullopt;
}

} // namespace velmora
