#include "platform/linux/FirefoxSession.h"

#include "platform/linux/BrowserHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace velmora::FirefoxSession {
namespace {

struct Entry
{
    QString url;
    QString title;
};

// Element `index` (1-based) of `array`; none for 0, fractions, non-numbers and out-of-range values.
std::optional<QJsonValue> at1(const QJsonValue& array, const QJsonValue& index)
{
    if (!array.isArray() || !index.isDouble())
        return std::nullopt;
    const QJsonArray a = array.toArray();
    const double i = index.toDouble();
    if (!std::isfinite(i) || i != std::floor(i) || i < 1.0 || i > double(a.size()))
        return std::nullopt;
    return a.at(qsizetype(i) - 1);
}

std::optional<Entry> selectedEntry(const QJsonValue& window)
{
    const QJsonObject w = window.toObject();
    const auto tab = at1(w.value(u"tabs"), w.value(u"selected"));
    if (!tab)
        return std::nullopt;
    const QJsonObject t = tab->toObject();
    const auto entry = at1(t.value(u"entries"), t.value(u"index"));
    if (!entry)
        return std::nullopt;
    const QJsonObject e = entry->toObject();
    const QJsonValue url = e.value(u"url");
    if (!url.isString())
        return std::nullopt;
    return Entry{url.toString(), e.value(u"title").toString()};
}

bool titleMatches(const Entry& entry, const QString& page)
{
    return !page.isEmpty() && entry.title.trimmed() == page;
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

std::optional<QString> frontTabHost(const QByteArray& json, const QString& windowTitle)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonValue windows = root.value(u"windows");

    const auto front = at1(windows, root.value(u"selectedWindow"));
    const std::optional<Entry> entry = front ? selectedEntry(*front) : std::nullopt;
    if (windowTitle.isEmpty())
        return entry ? BrowserHost::ofUrl(entry->url) : std::nullopt;

    const QString page = pageTitle(windowTitle);
    if (entry && titleMatches(*entry, page))
        return BrowserHost::ofUrl(entry->url);

    // The file may name another window as selected (it is written every few seconds, and
    // windows change focus in between): accept the one window whose selected tab fits.
    std::optional<Entry> match;
    for (const QJsonValue& window : windows.toArray()) {
        const auto e = selectedEntry(window);
        if (!e || !titleMatches(*e, page))
            continue;
        if (match)
            return std::nullopt;
        match = e;
    }
    return match ? BrowserHost::ofUrl(match->url) : std::nullopt;
}

} // namespace velmora::FirefoxSession
