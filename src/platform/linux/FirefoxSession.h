#pragma once

#include "platform/linux/JsonStream.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// Reads the frontmost tab out of a decoded Firefox session (the JSON of recovery.jsonlz4).
namespace FirefoxSession {

// The current page of a window's selected tab, as much as the front tab needs: its host and a
// digest of its trimmed title (the title itself is not kept); an empty key for a title too long
// to be read, which matches no window title.
struct Page
{
    std::optional<QString> host;
    QByteArray titleKey;

    bool operator==(const Page&) const = default;
};

// What a session says of its windows' front pages: windows[i] is the page of
// windows[i].tabs[selected-1].entries[index-1] (all 1-based, 0 = none, every index checked),
// none where an index leads nowhere or the entry has no address; and the selectedWindow value.
struct Fronts
{
    QList<std::optional<Page>> windows;
    std::optional<double> selectedWindow;

    bool operator==(const Fronts&) const = default;
};

// Walks the whole text; none when it is not one JSON object, or when it holds more windows,
// tabs in a window or history entries in a tab than any real session.
std::optional<Fronts> fronts(JsonStream& json);

// The host of the selected window's front page, provided that page's title is the page title
// shown in `windowTitle`. When it is not, the front page of another window whose title matches
// is taken, if exactly one does. An empty `windowTitle` is not checked. None otherwise.
std::optional<QString> frontTabHost(const Fronts& fronts, const QString& windowTitle);
// The same, of the session's JSON text.
std::optional<QString> frontTabHost(const QByteArray& json, const QString& windowTitle);

// The page title inside a Firefox window title: "<page> — Mozilla Firefox" or
// "<page> - Mozilla Firefox" (other Firefox brandings alike); the whole title otherwise.
QString pageTitle(QStringView windowTitle);

} // namespace FirefoxSession
} // namespace velmora
