#include "core/SanSettings.h"
#include "core/StrictJson.h"
#include "platform/StorageLog.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace velmora {

namespace {

// Members that older records hold: one intensity and one density for every theme. Read, never
// written.
constexpr QStringView kPollutionIntensity = u"pollutionIntensity";
constexpr QStringView kPollutionDensity = u"pollutionDensity";

template<typename E, std::size_t N>
void readEnum(const QJsonObject& o, QStringView key, const EnumTable<E, N>& table, E& field)
{
    if (const auto raw = StrictJson::string(o, key))
        if (const auto value = table.fromRaw(*raw))
            field = *value;
}

void readNumber(const QJsonObject& o, QStringView key, double& field)
{
    if (const auto v = StrictJson::number(o, key))
        field = *v;
}

// A per-theme member that cannot be read takes the legacy all-theme value instead.
void readNumberOr(const QJsonObject& o, QStringView key, double fallback, double& field)
{
    field = StrictJson::number(o, key).value_or(fallback);
}

void readInteger(const QJsonObject& o, QStringView key, qint64& field)
{
    if (const auto v = StrictJson::integer(o, key))
        field = *v;
}

void readBool(const QJsonObject& o, QStringView key, bool& field)
{
    if (const auto v = StrictJson::boolean(o, key))
        field = *v;
}

void readStrings(const QJsonObject& o, QStringView key, QStringList& field)
{
    if (auto v = StrictJson::stringList(o, key))
        field = std::move(*v);
}

// No host is longer than 253 characters: a longer entry can never match a tab and would only
// cost memory wherever the list is shown, so it is left out (and said so).
void readHosts(const QJsonObject& o, QStringView key, QStringList& field)
{
    readStrings(o, key, field);
    const qsizetype dropped =
        field.removeIf([](const QString& host) { return host.size() > SanSettings::kMaxHostLength; });
    if (dropped > 0)
        qCWarning(lcStorage, "[SAN-STORE] settings: %lld monitored host(s) longer than %lld characters left out",
                  qlonglong(dropped), qlonglong(SanSettings::kMaxHostLength));
}

// A record written by hand or by another program may hold any number: an intensity of a million
// would draw tendrils across the whole screen. Each number a control edits is brought into the
// range that control offers.
void clampToControls(SanSettings& s)
{
    for (const SanSettings::ThemeKind kind : kThemeKindTable.allCases()) {
        s.setIntensity(std::clamp(s.intensity(kind), SanSettings::kLevelMin, SanSettings::kLevelMax), kind);
        s.setDensity(std::clamp(s.density(kind), SanSettings::kLevelMin, SanSettings::kLevelMax), kind);
    }
    s.monitorMultiplier =
        std::clamp(s.monitorMultiplier, SanSettings::kMonitorMultiplierMin, SanSettings::kMonitorMultiplierMax);
}

} // namespace

std::optional<QByteArray> SanSettings::toJson() const
{
    QJsonObject o;
    o.insert(u"theme", rawValue(theme));
    o.insert(u"tendrilIntensity", tendrilIntensity);
    o.insert(u"tendrilDensity", tendrilDensity);
    o.insert(u"tentacleIntensity", tentacleIntensity);
    o.insert(u"tentacleDensity", tentacleDensity);
    o.insert(u"pixelIntensity", pixelIntensity);
    o.insert(u"pixelDensity", pixelDensity);
    o.insert(u"glitchIntensity", glitchIntensity);
    o.insert(u"glitchDensity", glitchDensity);
    o.insert(u"themeColor", rawValue(themeColor));
    o.insert(u"respectReduceMotion", respectReduceMotion);
    o.insert(u"animationGlow", animationGlow);
    o.insert(u"animationOutward", animationOutward);
    o.insert(u"animationInward", animationInward);
    o.insert(u"workCycleMinutes", workCycleMinutes);
    o.insert(u"breakMinutes", breakMinutes);
    o.insert(u"hardAlertThresholdHours", hardAlertThresholdHours);
    o.insert(u"lowSanAlertThreshold", lowSanAlertThreshold);
    o.insert(u"quietHoursStart", quietHoursStart);
    o.insert(u"quietHoursEnd", quietHoursEnd);
    o.insert(u"hasCompletedOnboarding", hasCompletedOnboarding);
    o.insert(u"monitorListEnabled", monitorListEnabled);
    o.insert(u"monitorMultiplier", monitorMultiplier);
    o.insert(u"monitoredAppBundleIds", QJsonArray::fromStringList(monitoredAppBundleIds));
    o.insert(u"monitoredHosts", QJsonArray::fromStringList(monitoredHosts));
    o.insert(u"edgeEffectLevel", rawValue(edgeEffectLevel));
    return StrictJson::compact(o);
}

SanSettings SanSettings::fromJson(const QByteArray& bytes)
{
    SanSettings s = defaults();
    // A number past a double's range (written by hand or by another program) costs only its
    // own member, which then keeps its fallback like any other unreadable member.
    int outOfRange = 0;
    const std::optional<QJsonObject> parsed = StrictJson::parseObjectNullingOutOfRange(bytes, &outOfRange);
    if (!parsed)
        return s;
    if (outOfRange > 0)
        qCWarning(lcStorage,
                  "[SAN-STORE] settings: %d number(s) past a double's range read as absent; those fields keep their "
                  "defaults",
                  outOfRange);
    const QJsonObject& o = *parsed;

    readEnum(o, u"theme", kThemeKindTable, s.theme);
    double allIntensity = defaults().tendrilIntensity;
    double allDensity = defaults().tendrilDensity;
    readNumber(o, kPollutionIntensity, allIntensity);
    readNumber(o, kPollutionDensity, allDensity);
    readNumberOr(o, u"tendrilIntensity", allIntensity, s.tendrilIntensity);
    readNumberOr(o, u"tendrilDensity", allDensity, s.tendrilDensity);
    readNumberOr(o, u"tentacleIntensity", allIntensity, s.tentacleIntensity);
    readNumberOr(o, u"tentacleDensity", allDensity, s.tentacleDensity);
    readNumberOr(o, u"pixelIntensity", allIntensity, s.pixelIntensity);
    readNumberOr(o, u"pixelDensity", allDensity, s.pixelDensity);
    readNumberOr(o, u"glitchIntensity", allIntensity, s.glitchIntensity);
    readNumberOr(o, u"glitchDensity", allDensity, s.glitchDensity);
    readEnum(o, u"themeColor", kThemeColorTable, s.themeColor);
    readBool(o, u"respectReduceMotion", s.respectReduceMotion);
    readBool(o, u"animationGlow", s.animationGlow);
    readBool(o, u"animationOutward", s.animationOutward);
    readBool(o, u"animationInward", s.animationInward);
    readInteger(o, u"workCycleMinutes", s.workCycleMinutes);
    readInteger(o, u"breakMinutes", s.breakMinutes);
    readInteger(o, u"hardAlertThresholdHours", s.hardAlertThresholdHours);
    readInteger(o, u"lowSanAlertThreshold", s.lowSanAlertThreshold);
    readInteger(o, u"quietHoursStart", s.quietHoursStart);
    readInteger(o, u"quietHoursEnd", s.quietHoursEnd);
    readBool(o, u"hasCompletedOnboarding", s.hasCompletedOnboarding);
    readBool(o, u"monitorListEnabled", s.monitorListEnabled);
    readNumber(o, u"monitorMultiplier", s.monitorMultiplier);
    readStrings(o, u"monitoredAppBundleIds", s.monitoredAppBundleIds);
    readHosts(o, u"monitoredHosts", s.monitoredHosts);
    readEnum(o, u"edgeEffectLevel", kEdgeEffectLevelTable, s.edgeEffectLevel);
    clampToControls(s);
    return s;
}

} // namespace velmora
