// libFuzzer entry for the desktop-entry parser: any bytes must parse without a crash, a hang or
// undefined behaviour, and every accessor must cope with what came out.
#include "platform/linux/DesktopEntry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using velmora::DesktopEntry;
    const DesktopEntry entry =
        DesktopEntry::parse(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    static const QString keys[] = {QStringLiteral("Name"), QStringLiteral("Exec"), QStringLiteral("OnlyShowIn"),
                                   QStringLiteral("NoDisplay"), QStringLiteral("K")};
    static const QString locales[] = {QStringLiteral("zh_CN.UTF-8"), QStringLiteral("sr_RS@latin"),
                                      QStringLiteral("C"), QString()};
    for (const QString& group : entry.groups()) {
        for (const QString& key : keys) {
            (void)entry.hasKey(group, key);
            (void)entry.boolean(group, key);
            (void)entry.stringList(group, key);
            (void)DesktopEntry::execProgram(entry.string(group, key));
            for (const QString& locale : locales)
                (void)entry.localeString(group, key, locale);
        }
    }
    return 0;
}
