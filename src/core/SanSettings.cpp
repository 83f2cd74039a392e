#include "core/SanSettings.h"

#include "core/TextTrim.h"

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
    const qsizetype slash = s.indexOf(u'/');
    if (slash >= 0)
        s.truncate(slash);
    const qsizetype colon = s.indexOf(u':');
    if (colon >= 0)
        s.truncate(colon);
    if (s.startsWith(u"www."))
        s.remove(0, 4);

    if (s.isEmpty() || !s.contains(u'.'))
        return std::nullopt;
    for (const QChar c : std::as_const(s))
        if (!isHostCharacter(c))
            return std::nullopt;
    return s;
}

} // namespace velmora
