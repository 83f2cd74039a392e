#include "core/SanSettings.h"

#include "core/TextTrim.h"

#include <QUrl>

#include <algorithm>

namespace velmora {

namespace {

bool isHostCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'-';
}

struct ThemeFields
{
    double SanSettings::*intensity;
    double SanSettings::*density;
};

// The pair of members that holds one theme's intensity and density.
ThemeFields themeFields(SanSettings::ThemeKind kind)
{
    switch (kind) {
    case SanSettings::ThemeKind::tendril:
        return {&SanSettings::tendrilIntensity, &SanSettings::tendrilDensity};
    case SanSettings::ThemeKind::tentacle:
        return {&SanSettings::tentacleIntensity, &SanSettings::tentacleDensity};
    case SanSettings::ThemeKind::pixel:
        return {&SanSettings::pixelIntensity, &SanSettings::pixelDensity};
    case SanSettings::ThemeKind::glitch:
        break;
    }
    return {&SanSettings::glitchIntensity, &SanSettings::glitchDensity};
}

} // namespace

const SanSettings& SanSettings::defaults()
{
    static const SanSettings record{};
    return record;
}

double SanSettings::intensity(ThemeKind kind) const
{
    return this->*themeFields(kind).intensity;
}

double SanSettings::density(ThemeKind kind) const
{
    return this->*themeFields(kind).density;
}

void SanSettings::setIntensity(double value, ThemeKind kind)
{
    this->*themeFields(kind).intensity = value;
}

void SanSettings::setDensity(double value, ThemeKind kind)
{
    this->*themeFields(kind).density = value;
}

bool SanSettings::isMonitoredHost(const QString& host) const
{
    const QString h = host.toLower();
    for (const QString& entry : monitoredHosts) {
        if (h == entry)
            return true;
        if (h.size() > entry.size() && h.endsWith(entry)
            && h.at(h.size() - entry.size() - 1) == u'.')
            return true;
    }
    return false;
}

std::optional<QString> SanSettings::normalizeHost(const QString& input)
{
    // A line break is not a blank: it stays, and then makes the host invalid.
    QString s = trimmedBlanks(input).toLower();
    if (s.isEmpty())
        return std::nullopt;

    const qsizetype scheme = s.indexOf(u"://");
    if (scheme >= 0)
        s.remove(0, scheme + 3);
    // A query or a fragment ends the host just as a path does.
    for (const QChar end : {u'/', u'?', u'#', u':'}) {
        const qsizetype at = s.indexOf(end);
        if (at >= 0)
            s.truncate(at);
    }
    if (s.startsWith(u"www."))
        s.remove(0, 4);
    // "example.com." names the same host, but a tab's host never carries the final dot.
    if (s.endsWith(u'.'))
        s.chop(1);

    // Browsers report an internationalised name in its ASCII form; store it the same way.
    const bool ascii = std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii && s.size() <= kMaxHostLength)
        s = QString::fromLatin1(QUrl::toAce(s));

    if (s.isEmpty() || s.size() > kMaxHostLength || !s.contains(u'.'))
        return std::nullopt;
    for (const QChar c : std::as_const(s))
        if (!isHostCharacter(c))
            return std::nullopt;
    // Every label between the dots holds something: ".com" and "a..b" are no hosts.
    if (s.startsWith(u'.') || s.endsWith(u'.') || s.contains(u".."))
        return std::nullopt;
    return s;
}

} // namespace velmora
