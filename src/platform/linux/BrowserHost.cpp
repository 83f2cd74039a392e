#include "platform/linux/BrowserHost.h"

#include <QUrl>

namespace velmora::BrowserHost {
namespace {

// Only the scheme and the authority are parsed; the rest of an address (which may be huge)
// never matters here.
constexpr qsizetype kMaxAuthority = 2048;

std::optional<QString> aceLower(const QString& host)
{
    if (host.isEmpty())
        return std::nullopt;
    const QString ace = QString::fromLatin1(QUrl::toAce(host)).toLower();
    if (ace.isEmpty())
        return std::nullopt;
    return ace;
}

bool isHostLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    for (QChar c : label)
        if (!c.isLetterOrNumber() && c != u'-')
            return false;
    return true;
}

// A DNS name of at least two labels whose last label is not all digits (so "1.5/2" or
// "v1.2/3" are not taken for hosts).
bool looksLikeDomain(QStringView name)
{
    if (name.size() > 253)
        return false;
    const auto labels = name.split(u'.');
    if (labels.size() < 2)
        return false;
    for (QStringView label : labels)
        if (!isHostLabel(label))
            return false;
    for (QChar c : labels.back())
        if (!c.isDigit())
            return true;
    return false;
}

bool isWrapper(QChar c)
{
    static const QString wrappers = QStringLiteral("()[]{}<>\"'`,;|\u00AB\u00BB\u201C\u201D\u2018\u2019");
    return wrappers.contains(c);
}

std::optional<QString> hostOfToken(QStringView token)
{
    while (!token.isEmpty() && isWrapper(token.front()))
        token = token.sliced(1);
    while (!token.isEmpty() && isWrapper(token.back()))
        token.chop(1);
    if (token.contains(u"://"))
        return ofUrl(token);

    const qsizetype slash = token.indexOf(u'/');
    if (slash <= 0)
        return std::nullopt;
    QStringView host = token.first(slash);
    if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        const QStringView port = host.sliced(colon + 1);
        bool ok = false;
        const int number = port.size() <= 5 ? port.toString().toInt(&ok) : 0;
        if (!ok || number < 0 || number > 65535 || port.front() == u'+' || port.front() == u'-')
            return std::nullopt;
        host = host.first(colon);
    }
    if (!looksLikeDomain(host))
        return std::nullopt;
    return aceLower(host.toString());
}

} // namespace

std::optional<QString> ofUrl(QStringView url)
{
    const qsizetype sep = url.indexOf(u"://");
    if (sep <= 0)
        return std::nullopt;
    qsizetype end = sep + 3;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#' && url[end] != u'\\')
        ++end;
    if (end - sep - 3 > kMaxAuthority)
        return std::nullopt;
    const QUrl parsed(url.first(end).toString(), QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QString host = parsed.host(QUrl::EncodeUnicode).toLower();
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

std::optional<QString> tokenInTitle(QStringView title)
{
    qsizetype i = 0;
    while (i < title.size()) {
        while (i < title.size() && title[i].isSpace())
            ++i;
        qsizetype j = i;
        while (j < title.size() && !title[j].isSpace())
            ++j;
        if (j > i)
            if (auto host = hostOfToken(title.sliced(i, j - i)))
                return host;
        i = j;
    }
    return std::nullopt;
}

} // namespace velmora::BrowserHost
