// libFuzzer entry for the Firefox session-file reader: any bytes, as a ".jsonlz4" file or as the
// JSON inside one, must decode and walk without a crash, a hang or undefined behaviour, and only
// ever yield a lower-case ASCII host. The window-title fallback gets the same bytes as text.
#include "platform/linux/BrowserHost.h"
#include "platform/linux/FirefoxSession.h"
#include "platform/linux/MozLz4.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkHost(const std::optional<QString>& host)
{
    if (!host)
        return;
    for (QChar c : *host)
        if (c.unicode() > 0x7F || (c >= u'A' && c <= u'Z'))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QString titles[] = {QString(), QStringLiteral("Page B \u2014 Mozilla Firefox"),
                                     QStringLiteral("B - Mozilla Firefox")};

    // A small bound keeps runs fast; the bound check is the same code at any size.
    constexpr qsizetype kBound = 1 << 20;
    if (const auto json = MozLz4::decode(bytes, kBound)) {
        if (json->size() > kBound)
            std::abort();
        for (const QString& title : titles)
            checkHost(FirefoxSession::frontTabHost(*json, title));
    }
    const QByteArray raw = bytes.toByteArray();
    for (const QString& title : titles)
        checkHost(FirefoxSession::frontTabHost(raw, title));

    const QString text = QString::fromUtf8(bytes);
    checkHost(BrowserHost::tokenInTitle(text));
    checkHost(BrowserHost::ofUrl(text));
    (void)FirefoxSession::pageTitle(text);
    return 0;
}
