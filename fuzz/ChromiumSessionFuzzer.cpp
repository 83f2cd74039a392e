// libFuzzer entry for the Chromium-family session-file reader: any bytes must replay without a
// crash, a hang or undefined behaviour, and only ever yield a lower-case ASCII host and a window
// count within what the bytes can hold. The same bytes as a WM_CLASS instance may only ever name
// an absolute folder.
#include "platform/linux/ChromiumProfileLocator.h"
#include "platform/linux/ChromiumSession.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto summary = ChromiumSession::replay(bytes)) {
        // Every window that counts was named by a record of at least 11 bytes.
        if (summary->openWindows < 0 || qsizetype(summary->openWindows) > qsizetype(size) / 11)
            std::abort();
        if (summary->frontHost)
            for (QChar c : *summary->frontHost)
                if (c.unicode() > 0x7F || (c >= u'A' && c <= u'Z'))
                    std::abort();
    }

    if (const auto folder = ChromiumProfileLocator::userDataDirInInstance(QString::fromUtf8(bytes)))
        if (!QDir::isAbsolutePath(*folder) || folder->contains(QChar(u'\0')))
            std::abort();
    return 0;
}
