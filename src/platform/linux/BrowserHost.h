#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// Host names out of browser text (a tab's address, a window title), in ASCII (punycode) form
// and lower case, as every stored host is compared.
namespace BrowserHost {

// The host of an address with an authority ("https://host/..."); none for addresses without
// one (about:, data:, file:///...) and for ones that do not parse.
std::optional<QString> ofUrl(QStringView url);

// The host of the first word of a window title that looks like "host/..." or "scheme://host/..."
// (as URL-in-title add-ons write it); none when no word does.
std::optional<QString> tokenInTitle(QStringView title);

} // namespace BrowserHost
} // namespace velmora
