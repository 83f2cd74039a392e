#pragma once

#include "core/AppUsageEntry.h"

#include <QList>
#include <QString>

namespace velmora::test {

inline AppUsageEntry entry(const char* id, const char* name, double seconds)
{
    return AppUsageEntry{QString::fromUtf8(id), QString::fromUtf8(name), seconds};
}

// A working day with applications and sites, longest first as the coordinator lists them.
inline QList<AppUsageEntry> fixtureDay()
{
    return {
        entry("com.microsoft.vscode", "Visual Studio Code", 9300),
        entry("web.tiktok.com", "tiktok.com", 4210),
        entry("firefox-esr", "Firefox ESR", 3725),
        entry("org.telegram.desktop", "Telegram", 2600),
        entry("web.twitter.com", "twitter.com", 1850),
        entry("com.spotify.client", "Spotify", 1500),
        entry("web.youtube.com", "youtube.com", 1210),
        entry("uk.co.bbc.news", "BBC News", 640),
        entry("org.gnome.Nautilus", "Files", 300),
        entry("web.github.com", "github.com", 240),
        entry("signal-desktop", "Signal", 45),
    };
}

} // namespace velmora::test
