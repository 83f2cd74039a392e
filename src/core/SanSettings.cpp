#include "core/SanSettings.h"

namespace velmora {

namespace {

// Only the Unicode space separators and the tab count as blanks: a line break is kept, and then
// makes the host invalid.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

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

QString SanSettings::trimSpacesAndTabs(const QString& input)
{
    qsizetype begin = 0;
    qsizetype end = input.size();
    while (begin < end && isBlank(input.at(begin)))
        ++begin;
    while (end > begin && isBlank(input.at(end - 1)))
        --end;
    return input.mid(begin, end - begin);
}

std::optional<QString> SanSettings::normalizeHost(const QString& input)
{
    QString s = trimSpacesAndTabs(input).toLower();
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
