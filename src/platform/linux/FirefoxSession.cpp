#include "platform/linux/FirefoxSession.h"

#include "platform/linux/BrowserHost.h"

#include <QCryptographicHash>

#include <cmath>

namespace velmora::FirefoxSession {
namespace {

// Far past real sessions (Firefox keeps 50 history entries a tab), so that a hostile file
// cannot make one read hold much.
constexpr qsizetype kMaxWindows = 1000;
constexpr qsizetype kMaxTabs = 20000;   // in one window
constexpr qsizetype kMaxEntries = 1000; // in one tab
// Bytes kept of an address or a title: only an address's scheme and authority (at most 2048
// characters) decide its host.
constexpr qsizetype kMaxText = 4096;

using Text = JsonStream::Text;

struct Entry
{
    Text url;
    Text title;
};

// Element `index` (1-based) of a list of `size`; none for 0, fractions and out-of-range values.
std::optional<qsizetype> at1(qsizetype size, std::optional<double> index)
{
    if (!index)
        return std::nullopt;
    const double i = *index;
    if (!std::isfinite(i) || i != std::floor(i) || i < 1.0 || i > double(size))
        return std::nullopt;
    return qsizetype(i) - 1;
}

QByteArray titleKey(QStringView title)
{
    const QByteArrayView utf16(reinterpret_cast<const char*>(title.utf16()), title.size() * 2);
    return QCryptographicHash::hash(utf16, QCryptographicHash::Sha1);
}

// The elements of the array that is the next value, each read by `read`; none for another kind.
template <typename T, typename Read>
std::optional<QList<std::optional<T>>> readList(JsonStream& json, qsizetype max, Read read)
{
    QList<std::optional<T>> items;
    const bool array = json.readArray([&] {
        if (items.size() == max)
            json.fail();
        else
            items.append(read(json));
    });
    if (!array || json.failed())
        return std::nullopt;
    return items;
}

std::optional<Entry> readEntry(JsonStream& json)
{
    std::optional<Text> url;
    Text title;
    const bool object = json.readObject([&](QByteArrayView key) {
        if (key == QByteArrayView("url"))
            url = json.string(kMaxText);
        else if (key == QByteArrayView("title"))
            title = json.string(kMaxText).value_or(Text{});
        else
            json.skip();
    });
    if (!object || !url)
        return std::nullopt;
    return Entry{std::move(*url), std::move(title)};
}

// The element of the list under `listKey` that the 1-based number under `indexKey` selects, in
// the object that is the next value; each element read by `read`.
template <typename T, typename Read>
std::optional<T> readSelected(JsonStream& json, QByteArrayView listKey, QByteArrayView indexKey, qsizetype max,
                              Read read)
{
    std::optional<QList<std::optional<T>>> list;
    std::optional<double> index;
    json.readObject([&](QByteArrayView key) {
        if (key == listKey)
            list = readList<T>(json, max, read);
        else if (key == indexKey)
            index = json.number();
        else
            json.skip();
    });
    const std::optional<qsizetype> i = list ? at1(list->size(), index) : std::nullopt;
    return i ? list->at(*i) : std::nullopt;
}

std::optional<Page> readTab(JsonStream& json)
{
    const std::optional<Entry> entry = readSelected<Entry>(json, "entries", "index", kMaxEntries, readEntry);
    if (!entry)
        return std::nullopt;
    return Page{BrowserHost::ofUrl(QString::fromUtf8(entry->url.bytes)),
                entry->title.cut ? QByteArray() : titleKey(QString::fromUtf8(entry->title.bytes).trimmed())};
}

std::optional<Page> readWindow(JsonStream& json)
{
    return readSelected<Page>(json, "tabs", "selected", kMaxTabs, readTab);
}

bool isFirefoxBrand(QStringView suffix)
{
    return suffix.contains(u"Firefox", Qt::CaseInsensitive) || suffix.contains(u"Mozilla", Qt::CaseInsensitive)
           || suffix.contains(u"LibreWolf", Qt::CaseInsensitive);
}

} // namespace

QString pageTitle(QStringView windowTitle)
{
    for (QStringView sep : {QStringView(u" \u2014 "), QStringView(u" - ")}) {
        const qsizetype at = windowTitle.lastIndexOf(sep);
        if (at >= 0 && isFirefoxBrand(windowTitle.sliced(at + sep.size())))
            return windowTitle.first(at).trimmed().toString();
    }
    return windowTitle.trimmed().toString();
}

std::optional<Fronts> fronts(JsonStream& json)
{
    Fronts fronts;
    const bool object = json.readObject([&](QByteArrayView key) {
        if (key == QByteArrayView("windows"))
            fronts.windows = readList<Page>(json, kMaxWindows, readWindow).value_or(QList<std::optional<Page>>());
        else if (key == QByteArrayView("selectedWindow"))
            fronts.selectedWindow = json.number();
        else
            json.skip();
    });
    if (!object || !json.atEnd())
        return std::nullopt;
    return fronts;
}

std::optional<QString> frontTabHost(const Fronts& fronts, const QString& windowTitle)
{
    const std::optional<qsizetype> w = at1(fronts.windows.size(), fronts.selectedWindow);
    const std::optional<Page> front = w ? fronts.windows.at(*w) : std::nullopt;
    if (windowTitle.isEmpty())
        return front ? front->host : std::nullopt;

    const QString page = pageTitle(windowTitle);
    if (page.isEmpty())
        return std::nullopt;
    const QByteArray key = titleKey(page);
    if (front && front->titleKey == key)
        return front->host;

    // The file may name another window as selected (it is written every few seconds, and
    // windows change focus in between): accept the one window whose front page fits.
    const std::optional<Page>* match = nullptr;
    for (const std::optional<Page>& p : fronts.windows) {
        if (!p || p->titleKey != key)
            continue;
        if (match)
            return std::nullopt;
        match = &p;
    }
    return match ? (*match)->host : std::nullopt;
}

std::optional<QString> frontTabHost(const QByteArray& json, const QString& windowTitle)
{
    bool handedOut = false;
    JsonStream stream([&]() -> QByteArrayView {
        if (handedOut)
            return {};
        handedOut = true;
        return json;
    });
    const std::optional<Fronts> f = fronts(stream);
    return f ? frontTabHost(*f, windowTitle) : std::nullopt;
}

} // namespace velmora::FirefoxSession
