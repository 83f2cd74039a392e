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

} // namespace

const SanSettings& SanSettings::defaults()
{
    static const SanSettings record{};
    return record;
}

double SanSettings::intensity(ThemeKind kind) const
{
    switch (kind) {
    case ThemeKind::tendril:
        return tendrilIntensity;
    case ThemeKind::tentacle:
        return tentacleIntensity;
    case ThemeKind::pixel:
        return pixelIntensity;
    case ThemeKind::glitch:
        return glitchIntensity;
    }
    return glitchIntensity;
}

double SanSettings::density(ThemeKind kind) const
{
    switch (kind) {
    case ThemeKind::tendril:
        return tendrilDensity;
    case ThemeKind::tentacle:
        return tentacleDensity;
    case ThemeKind::pixel:
        return pixelDensity;
    case ThemeKind::glitch:
        return glitchDensity;
    }
    return glitchDensity;
}

void SanSettings::setIntensity(double value, ThemeKind kind)
{
    switch (kind) {
    case ThemeKind::tendril:
        tendrilIntensity = value;
        return;
    case ThemeKind::tentacle:
        tentacleIntensity = value;
        return;
    case ThemeKind::pixel:
        pixelIntensity = value;
        return;
    case ThemeKind::glitch:
        glitchIntensity = value;
        return;
    }
}

void SanSettings::setDensity(double value, ThemeKind kind)
{
    switch (kind) {
    case ThemeKind::tendril:
        tendrilDensity = value;
        return;
    case ThemeKind::tentacle:
        tentacleDensity = value;
        return;
    case ThemeKind::pixel:
        pixelDensity = value;
        return;
    case ThemeKind::glitch:
        glitchDensity = value;
        return;
    }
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
    qsizetype begin = 0;
    qsizetype end = input.size();
    while (begin < end && isBlank(input.at(begin)))
        ++begin;
    while (end > begin && isBlank(input.at(end - 1)))
        --end;
    QString s = input.mid(begin, end - begin).toLower();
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
