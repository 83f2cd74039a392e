#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// Reads the frontmost tab out of a decoded Firefox session (the JSON of recovery.jsonlz4).
namespace FirefoxSession {

// The host of windows[selectedWindow-1].tabs[selected-1].entries[index-1].url (all 1-based,
// 0 = none, every index checked), provided that entry's title is the page title shown in
// `windowTitle`. When it is not, the selected tab of another window whose title matches is
// taken, if exactly one does. An empty `windowTitle` is not checked. None otherwise.
std::optional<QString> frontTabHost(const QByteArray& json, const QString& windowTitle);

// The page title inside a Firefox window title: "<page> — Mozilla Firefox" or
// "<page> - Mozilla Firefox" (other Firefox brandings alike); the whole title otherwise.
QString pageTitle(QStringView windowTitle);

} // namespace FirefoxSession
} // namespace velmora
