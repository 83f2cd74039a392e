#include "dashboard/VesselsModel.h"

#include "core/AppCategoryMap.h"
#include "dashboard/PollutionRadarModel.h"
#include "ui_kit/V3Palette.h"

#include <algorithm>

namespace velmora::VesselsModel {

namespace {

struct CategoryStyle
{
    PollutionCategory category;
    const char16_t* alias;
    VesselGlyph glyph;
    VesselTint tint;
};

constexpr CategoryStyle kStyles[] = {
    {PollutionCategory::shortVideo, u"Mirror", VesselGlyph::video, VesselTint::danger},
    {PollutionCategory::socialMedia, u"Choir", VesselGlyph::generic, VesselTint::danger},
    {PollutionCategory::instantMessage, u"Hermetic", VesselGlyph::message, VesselTint::purple},
    {PollutionCategory::news, u"Whisper", VesselGlyph::generic, VesselTint::purple},
    {PollutionCategory::browser, u"Compass", VesselGlyph::browser, VesselTint::purple},
    {PollutionCategory::productivity, u"Tome", VesselGlyph::code, VesselTint::purple},
    {PollutionCategory::dev, u"Forge", VesselGlyph::code, VesselTint::teal},
    {PollutionCategory::media, u"Veil", VesselGlyph::video, VesselTint::purple},
    {PollutionCategory::system, u"Sigil", VesselGlyph::generic, VesselTint::purple},
    {PollutionCategory::other, u"Echo", VesselGlyph::generic, VesselTint::purple},
};

const CategoryStyle& styleOf(PollutionCategory c)
{
    for (const CategoryStyle& s : kStyles)
        if (s.category == c)
            return s;
    return kStyles[std::size(kStyles) - 1];
}

} // namespace

QList<VesselRow> rows(const QList<AppUsageEntry>& entries)
{
    const QList<AppUsageEntry> used = entries.mid(0, kMaxRows);
    double longest = 0;
    for (const AppUsageEntry& e : used)
        longest = std::max(longest, e.seconds);
    const double divisor = longest >= 1 ? longest : 1.0;
    QList<VesselRow> result;
    for (const AppUsageEntry& e : used) {
        const PollutionCategory c = AppCategoryMap::categoryFor(e.bundleId);
        VesselRow row;
        row.bundleId = e.bundleId;
        row.name = e.name;
        row.alias = alias(c);
        row.progress = e.seconds / divisor;
        row.timeText = timeText(e.seconds);
        row.glyph = glyph(c);
        row.tint = tint(c);
        result.append(row);
    }
    return result;
}

QString timeText(double seconds)
{
    const qint64 s = AxisPopoverText::wholeSeconds(seconds);
    const qint64 minutes = (s % 3600) / 60;
    if (s < 3600)
        return QString::number(minutes) + u'm';
    return QString::number(s / 3600) + u'h' + QStringLiteral("%1").arg(minutes, 2, 10, QChar(u'0'));
}

QString topText(qsizetype rowCount)
{
    return QStringLiteral("Top ") + QString::number(rowCount);
}

QString alias(PollutionCategory category)
{
    return QString::fromUtf16(styleOf(category).alias);
}

VesselGlyph glyph(PollutionCategory category)
{
    return styleOf(category).glyph;
}

VesselTint tint(PollutionCategory category)
{
    return styleOf(category).tint;
}

QString symbolName(VesselGlyph glyph)
{
    switch (glyph) {
    case VesselGlyph::message:
        return QStringLiteral("bubble.left.fill");
    case VesselGlyph::code:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case VesselGlyph::browser:
        return QStringLiteral("safari");
    case VesselGlyph::video:
        return QStringLiteral("play.rectangle.fill");
    case VesselGlyph::generic:
        break;
    }
    return QStringLiteral("app");
}

QGradientStops gradient(VesselTint tint)
{
    switch (tint) {
    case VesselTint::teal:
        return V3Palette::tealGradient();
    case VesselTint::danger:
        return V3Palette::evenStops({QColor(107, 58, 140), V3Palette::danger()});
    case VesselTint::purple:
        break;
    }
    return V3Palette::accentGradient();
}

QColor glowColor(VesselTint tint)
{
    switch (tint) {
    case VesselTint::teal:
        return V3Palette::teal();
    case VesselTint::danger:
        return V3Palette::danger();
    case VesselTint::purple:
        break;
    }
    return V3Palette::purple();
}

QString emptyTitle()
{
    return QStringLiteral("今日尚无信息污染记录");
}

QString emptySubtitle()
{
    return QStringLiteral("Awaiting echoes from the deep…");
}

} // namespace velmora::VesselsModel
