#include "core/SanSettings.h"
#include "core/StrictJson.h"

#include "core/SanSettingsSamples.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;

namespace {

using Kind = SanSettings::ThemeKind;

QJsonObject writtenObject(const SanSettings& s)
{
    const std::optional<QByteArray> json = s.toJson();
    if (!json)
        return {};
    return StrictJson::parseObject(*json).value_or(QJsonObject{});
}

// The written object holds exactly the 26 members, enumerations as raw values, and no white space.
TEST(SanSettingsJson, WriterMembers)
{
    const SanSettings sample = samples::everyFieldChanged();
    const std::optional<QByteArray> json = sample.toJson();
    ASSERT_TRUE(json);
    EXPECT_FALSE(json->contains(' ') || json->contains('\n'));

    const QJsonObject o = writtenObject(sample);
    QSet<QString> expectedKeys;
    for (const auto& [name, change] : samples::oneFieldChanges())
        expectedKeys.insert(QString::fromUtf8(name));
    const QStringList keys = o.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), expectedKeys);
    EXPECT_EQ(keys.size(), 26);

    EXPECT_EQ(o.value(u"theme"), QJsonValue(QStringLiteral("tentacle")));
    EXPECT_EQ(o.value(u"themeColor"), QJsonValue(QStringLiteral("darkRed")));
    EXPECT_EQ(o.value(u"edgeEffectLevel"), QJsonValue(QStringLiteral("none")));
    EXPECT_EQ(o.value(u"animationGlow"), QJsonValue(false));
    EXPECT_EQ(o.value(u"monitoredHosts").toArray().size(), 2);
    // A 64-bit integer is written exactly, not through a double.
    EXPECT_TRUE(json->contains("\"hardAlertThresholdHours\":9007199254740993"));
}

// Each field goes through its own member: a record changed in one field reads back equal.
TEST(SanSettingsJson, EveryFieldRoundTrips)
{
    const SanSettings sample = samples::everyFieldChanged();
    EXPECT_EQ(SanSettings::fromJson(sample.toJson().value_or(QByteArray())), sample);
    EXPECT_EQ(SanSettings::fromJson(SanSettings::defaults().toJson().value_or(QByteArray())),
              SanSettings::defaults());
    for (const auto& [name, change] : samples::oneFieldChanges()) {
        SanSettings s = SanSettings::defaults();
        change(s);
        EXPECT_EQ(SanSettings::fromJson(s.toJson().value_or(QByteArray())), s) << name;
    }
    // Numbers that no control edits keep any value.
    SanSettings odd = SanSettings::defaults();
    odd.quietHoursStart = std::numeric_limits<qint64>::min();
    odd.workCycleMinutes = qint64(1) << 62;
    odd.hardAlertThresholdHours = -3;
    EXPECT_EQ(SanSettings::fromJson(odd.toJson().value_or(QByteArray())), odd);
}

// Every number a control edits is read back inside the range that control offers: intensities
// and densities 0 to 1, the multiplier 1.5 to 5. The edges themselves and the values between
// stay as stored.
TEST(SanSettingsJson, ControlledNumbersAreClampedWhenRead)
{
    double SanSettings::*const levels[] = {
        &SanSettings::tendrilIntensity, &SanSettings::tendrilDensity, &SanSettings::tentacleIntensity,
        &SanSettings::tentacleDensity,  &SanSettings::pixelIntensity, &SanSettings::pixelDensity,
        &SanSettings::glitchIntensity,  &SanSettings::glitchDensity,
    };
    struct Case
    {
        double stored, level, multiplier;
    };
    const Case cases[] = {
        {1e6, 1.0, 5.0},    {1e300, 1.0, 5.0}, {-1e6, 0.0, 1.5}, {-0.0, 0.0, 1.5}, {1.0000001, 1.0, 1.5},
        {0.0, 0.0, 1.5},    {1.0, 1.0, 1.5},   {0.35, 0.35, 1.5}, {1.5, 1.0, 1.5},  {5.0, 1.0, 5.0},
        {3.7, 1.0, 3.7},    {5.1, 1.0, 5.0},
    };
    for (const Case& c : cases) {
        for (double SanSettings::*field : levels) {
            SanSettings s = SanSettings::defaults();
            s.*field = c.stored;
            EXPECT_EQ(SanSettings::fromJson(s.toJson().value_or(QByteArray())).*field, c.level) << c.stored;
        }
        SanSettings s = SanSettings::defaults();
        s.monitorMultiplier = c.stored;
        EXPECT_EQ(SanSettings::fromJson(s.toJson().value_or(QByteArray())).monitorMultiplier, c.multiplier)
            << c.stored;
    }
    // The legacy all-theme members are clamped on their way into every theme.
    const SanSettings legacy = SanSettings::fromJson(R"({"pollutionIntensity":1e6,"pollutionDensity":-4})");
    for (Kind k : kThemeKindTable.allCases()) {
        EXPECT_EQ(legacy.intensity(k), 1.0);
        EXPECT_EQ(legacy.density(k), 0.0);
    }
}

// A record holding a non-finite number in any number field is not encoded at all.
TEST(SanSettingsJson, NonFiniteNumbersAreRefused)
{
    double SanSettings::*const fields[] = {
        &SanSettings::tendrilIntensity, &SanSettings::tendrilDensity, &SanSettings::tentacleIntensity,
        &SanSettings::tentacleDensity,  &SanSettings::pixelIntensity, &SanSettings::pixelDensity,
        &SanSettings::glitchIntensity,  &SanSettings::glitchDensity,  &SanSettings::monitorMultiplier,
    };
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double SanSettings::*field : fields) {
        for (double v : bad) {
            SanSettings s = SanSettings::defaults();
            s.*field = v;
            EXPECT_FALSE(s.toJson()) << v;
        }
    }
}

// Member-by-member reading: a bad member keeps its fallback and never affects another member;
// the legacy all-theme members fill the per-theme fields that cannot be read.
TEST(SanSettingsJson, ReaderFallbacks)
{
    struct Case
    {
        const char* json;
        std::function<void(SanSettings&)> expect;
    };
    const auto allIntensities = [](SanSettings& s, double v) {
        for (Kind k : kThemeKindTable.allCases())
            s.setIntensity(v, k);
    };
    const auto allDensities = [](SanSettings& s, double v) {
        for (Kind k : kThemeKindTable.allCases())
            s.setDensity(v, k);
    };
    const Case cases[] = {
        {R"({})", [](SanSettings&) {}},
        {R"({"pollutionIntensity":0.3,"pollutionDensity":0.8})",
         [&](SanSettings& s) {
             allIntensities(s, 0.3);
             allDensities(s, 0.8);
         }},
        {R"({"pollutionIntensity":0.3,"pixelIntensity":0.9})",
         [&](SanSettings& s) {
             allIntensities(s, 0.3);
             s.pixelIntensity = 0.9;
         }},
        // An unreadable per-theme member takes the legacy value, not the default.
        {R"({"pollutionDensity":0.2,"glitchDensity":"dense","tendrilDensity":null,"pixelDensity":0.7})",
         [&](SanSettings& s) {
             allDensities(s, 0.2);
             s.pixelDensity = 0.7;
         }},
        // The legacy members are numbers too; anything else leaves the defaults in place.
        {R"({"pollutionIntensity":"0.3","pollutionDensity":true,"tentacleIntensity":0.4})",
         [](SanSettings& s) { s.tentacleIntensity = 0.4; }},
        {R"({"theme":"neon","themeColor":"Purple","edgeEffectLevel":"weak","breakMinutes":15})",
         [](SanSettings& s) { s.breakMinutes = 15; }},
        {R"({"theme":"pixel","themeColor":"blue","edgeEffectLevel":"medium"})",
         [](SanSettings& s) {
             s.theme = Kind::pixel;
             s.themeColor = SanSettings::ThemeColor::blue;
             s.edgeEffectLevel = SanSettings::EdgeEffectLevel::medium;
         }},
        {R"({"theme":3,"themeColor":null,"edgeEffectLevel":["strong"]})", [](SanSettings&) {}},
        // Integers must be whole numbers in range; booleans must be true or false.
        {R"({"hardAlertThresholdHours":4.5,"monitorListEnabled":"false","workCycleMinutes":25})",
         [](SanSettings& s) { s.workCycleMinutes = 25; }},
        {R"({"hardAlertThresholdHours":6.0,"quietHoursStart":1e19,"quietHoursEnd":"7"})",
         [](SanSettings& s) { s.hardAlertThresholdHours = 6; }},
        {R"({"respectReduceMotion":0,"animationGlow":false,"hasCompletedOnboarding":1})",
         [](SanSettings& s) { s.animationGlow = false; }},
        {R"({"monitorMultiplier":true,"lowSanAlertThreshold":-5})",
         [](SanSettings& s) { s.lowSanAlertThreshold = -5; }},
        {R"({"monitorMultiplier":2.5})", [](SanSettings& s) { s.monitorMultiplier = 2.5; }},
        // String lists must hold strings only.
        {R"({"monitoredHosts":["a.com",1],"monitoredAppBundleIds":"firefox-esr"})", [](SanSettings&) {}},
        {R"({"monitoredHosts":[],"monitoredAppBundleIds":["firefox-esr","code"]})",
         [](SanSettings& s) { s.monitoredAppBundleIds = {QStringLiteral("firefox-esr"), QStringLiteral("code")}; }},
        // Unknown members are ignored.
        {R"({"colour":"green","theme":"tendril","nested":{"a":[1,2]}})",
         [](SanSettings& s) { s.theme = Kind::tendril; }},
    };
    for (const Case& c : cases) {
        SanSettings expected = SanSettings::defaults();
        c.expect(expected);
        EXPECT_EQ(SanSettings::fromJson(QByteArray(c.json)), expected) << c.json;
    }
}

// Bytes that are not one JSON object give the defaults as a whole.
TEST(SanSettingsJson, NotAnObjectReadsAsDefaults)
{
    const char* inputs[] = {
        "",
        "not json",
        "[{\"theme\":\"pixel\"}]",
        "\"theme\"",
        "null",
        "42",
        "{\"theme\":\"pixel\"",
        // A number past a double's range does not save a document that is broken besides.
        "{\"theme\":\"pixel\",\"monitorMultiplier\":1e400,}",
        "[1e999]",
        "\xff\xfe{\"theme\":\"pixel\"}",
    };
    for (const char* input : inputs)
        EXPECT_EQ(SanSettings::fromJson(QByteArray(input)), SanSettings::defaults()) << input;
}

// A number past a double's range, anywhere in the record (which Qt refuses as a whole), costs
// only the member that holds it: that field keeps its fallback, every other field loads, a
// returning user keeps the onboarding done and the monitored list, and one line says so. Such
// text inside a string is text.
TEST(SanSettingsJson, ANumberPastADoublesRangeCostsOnlyItsMember)
{
    struct Case
    {
        const char* json;
        int outOfRange;
        std::function<void(SanSettings&)> expect;
    };
    const auto returning = [](SanSettings& s) {
        s.hasCompletedOnboarding = true;
        s.monitoredHosts = {QStringLiteral("example.com")};
    };
    const Case cases[] = {
        {R"({"monitorMultiplier":1e999,"hasCompletedOnboarding":true,"monitoredHosts":["example.com"]})", 1,
         returning},
        {R"({"hasCompletedOnboarding":true,"monitoredHosts":["example.com"],"monitorMultiplier": -1E+999 })", 1,
         returning},
        {R"({"tendrilIntensity":1e-999,"pollutionIntensity":0.3,"hasCompletedOnboarding":true,)"
         R"("monitoredHosts":["example.com"],"quietHoursEnd":123e4567})",
         2,
         [&](SanSettings& s) {
             returning(s);
             for (Kind k : kThemeKindTable.allCases())
                 s.setIntensity(0.3, k); // the legacy value stands in, as for any unreadable member
         }},
        // A list with such a number in it is as unreadable as one with any other number.
        {R"({"monitoredHosts":["a.com",1e400],"monitoredAppBundleIds":["firefox-esr"],"theme":"pixel"})", 1,
         [](SanSettings& s) {
             s.monitoredAppBundleIds = {QStringLiteral("firefox-esr")};
             s.theme = Kind::pixel;
         }},
        {R"({"nested":{"deep":[1e999,{"x":-1e999}]},"theme":"tentacle"})", 2,
         [](SanSettings& s) { s.theme = Kind::tentacle; }},
        // In a string it is text; the escaped quote does not end the string.
        {R"({"monitoredHosts":["1e999.com","a\"1e999"],"breakMinutes":15})", 0,
         [](SanSettings& s) {
             s.monitoredHosts = {QStringLiteral("1e999.com"), QStringLiteral("a\"1e999")};
             s.breakMinutes = 15;
         }},
        // The largest and the smallest numbers a double holds load as they are.
        {R"({"monitorMultiplier":1.7976931348623157e308,"breakMinutes":15})", 0,
         [](SanSettings& s) {
             s.monitorMultiplier = SanSettings::kMonitorMultiplierMax; // read into the slider's range
             s.breakMinutes = 15;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SanSettings expected = SanSettings::defaults();
        c.expect(expected);
        test::StorageLogCapture log;
        EXPECT_EQ(SanSettings::fromJson(QByteArray(c.json)), expected);
        const QStringList said = log.lines().filter(QStringLiteral("range"));
        ASSERT_EQ(said.size(), c.outOfRange > 0 ? 1 : 0) << qPrintable(log.lines().join(u'\n'));
        if (c.outOfRange > 0) {
            EXPECT_TRUE(said.constFirst().startsWith(QStringLiteral("[SAN-STORE] settings: %1 number").arg(c.outOfRange)))
                << qPrintable(said.constFirst());
        }
    }
}

// A record read with the legacy members is written back without them.
TEST(SanSettingsJson, LegacyMembersAreNotWritten)
{
    const SanSettings s = SanSettings::fromJson(R"({"pollutionIntensity":0.3,"pollutionDensity":0.8})");
    const QJsonObject o = writtenObject(s);
    EXPECT_FALSE(o.contains(u"pollutionIntensity"));
    EXPECT_FALSE(o.contains(u"pollutionDensity"));
    EXPECT_EQ(o.value(u"glitchIntensity").toDouble(), 0.3);
    EXPECT_EQ(o.value(u"glitchDensity").toDouble(), 0.8);
}

// A stored host longer than any host name (253 characters) is left out with one log line; the
// other hosts, a 253-character one included, keep their order.
TEST(SanSettingsJson, OverlongHostsAreLeftOut)
{
    const QString longest = QString(249, u'a') + QStringLiteral(".com");
    QJsonObject o;
    o.insert(u"monitoredHosts", QJsonArray{QStringLiteral("a.com"), QString(300000, u'x') + QStringLiteral(".com"),
                                           longest, QString(254, u'b'), QStringLiteral("b.com")});
    o.insert(u"monitoredAppBundleIds", QJsonArray{QStringLiteral("firefox-esr")});
    test::LogCapture log("velmora.storage");
    const SanSettings s = SanSettings::fromJson(QJsonDocument(o).toJson(QJsonDocument::Compact));
    EXPECT_EQ(s.monitoredHosts, (QStringList{QStringLiteral("a.com"), longest, QStringLiteral("b.com")}));
    EXPECT_EQ(s.monitoredAppBundleIds, QStringList{QStringLiteral("firefox-esr")});
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().constFirst().startsWith(QStringLiteral("[SAN-STORE]")));
    EXPECT_TRUE(log.lines().constFirst().contains(u'2'));
    EXPECT_LT(log.lines().constFirst().size(), 200) << "the host itself is not logged";

    log.clear();
    o.insert(u"monitoredHosts", QJsonArray{QStringLiteral("a.com")});
    EXPECT_EQ(SanSettings::fromJson(QJsonDocument(o).toJson()).monitoredHosts, QStringList{QStringLiteral("a.com")});
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
