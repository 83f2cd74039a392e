#include "core/SanSettings.h"

#include "core/SanSettingsSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;

namespace {

using Kind = SanSettings::ThemeKind;
using Color = SanSettings::ThemeColor;
using Level = SanSettings::EdgeEffectLevel;

// The default record holds the documented defaults.
TEST(SanSettings, Defaults)
{
    const SanSettings& d = SanSettings::defaults();
    EXPECT_EQ(d.theme, Kind::glitch);
    for (Kind k : kThemeKindTable.allCases()) {
        EXPECT_EQ(d.intensity(k), 0.6);
        EXPECT_EQ(d.density(k), 0.6);
    }
    EXPECT_EQ(d.themeColor, Color::purple);
    EXPECT_TRUE(d.respectReduceMotion && d.animationGlow && d.animationOutward && d.animationInward);
    EXPECT_EQ(d.workCycleMinutes, 50);
    EXPECT_EQ(d.breakMinutes, 10);
    EXPECT_EQ(d.hardAlertThresholdHours, 4);
    EXPECT_EQ(d.lowSanAlertThreshold, 30);
    EXPECT_EQ(d.quietHoursStart, 22);
    EXPECT_EQ(d.quietHoursEnd, 9);
    EXPECT_FALSE(d.hasCompletedOnboarding);
    EXPECT_TRUE(d.monitorListEnabled);
    EXPECT_EQ(d.monitorMultiplier, 3.0);
    EXPECT_TRUE(d.monitoredAppBundleIds.isEmpty());
    EXPECT_TRUE(d.monitoredHosts.isEmpty());
    EXPECT_EQ(d.edgeEffectLevel, Level::strong);
    EXPECT_EQ(&SanSettings::defaults(), &d);
}

// Every field takes part in equality; lists compare in order; a not-a-number equals nothing.
TEST(SanSettings, Equality)
{
    for (const auto& [name, change] : samples::oneFieldChanges()) {
        SanSettings s = SanSettings::defaults();
        change(s);
        EXPECT_NE(s, SanSettings::defaults()) << name;
        EXPECT_EQ(s, SanSettings(s)) << name;
    }

    SanSettings a = SanSettings::defaults();
    a.monitoredHosts = {QStringLiteral("a.com"), QStringLiteral("b.com")};
    SanSettings b = a;
    b.monitoredHosts = {QStringLiteral("b.com"), QStringLiteral("a.com")};
    EXPECT_NE(a, b);

    SanSettings n = SanSettings::defaults();
    n.monitorMultiplier = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(n, n);
}

// Each theme reads and writes its own intensity and density pair, and no other field.
TEST(SanSettings, PerThemeIntensityAndDensity)
{
    struct Case
    {
        Kind kind;
        double SanSettings::*intensity;
        double SanSettings::*density;
    };
    const Case cases[] = {
        {Kind::tendril, &SanSettings::tendrilIntensity, &SanSettings::tendrilDensity},
        {Kind::tentacle, &SanSettings::tentacleIntensity, &SanSettings::tentacleDensity},
        {Kind::pixel, &SanSettings::pixelIntensity, &SanSettings::pixelDensity},
        {Kind::glitch, &SanSettings::glitchIntensity, &SanSettings::glitchDensity},
    };
    const SanSettings sample = samples::everyFieldChanged();
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        EXPECT_EQ(sample.intensity(c.kind), sample.*c.intensity);
        EXPECT_EQ(sample.density(c.kind), sample.*c.density);

        SanSettings changed = sample;
        changed.setIntensity(0.91, c.kind);
        changed.setDensity(0.92, c.kind);
        SanSettings expected = sample;
        expected.*c.intensity = 0.91;
        expected.*c.density = 0.92;
        EXPECT_EQ(changed, expected);
    }
}

// The current pair follows the selected theme without touching any stored value.
TEST(SanSettings, CurrentPairFollowsTheme)
{
    SanSettings s = samples::everyFieldChanged();
    s.theme = Kind::pixel;
    EXPECT_EQ(s.currentIntensity(), s.pixelIntensity);
    EXPECT_EQ(s.currentDensity(), s.pixelDensity);
    const SanSettings before = s;
    s.theme = Kind::tendril;
    EXPECT_EQ(s.currentIntensity(), before.tendrilIntensity);
    EXPECT_EQ(s.currentDensity(), before.tendrilDensity);
    s.theme = Kind::pixel;
    EXPECT_EQ(s, before);
}

// Raw values, display names and case order; construction from a raw value is exact.
TEST(SanSettings, Enumerations)
{
    EXPECT_EQ(kThemeKindTable.allCases(), (std::array{Kind::tendril, Kind::tentacle, Kind::pixel, Kind::glitch}));
    EXPECT_EQ(kThemeColorTable.allCases(), (std::array{Color::darkRed, Color::purple, Color::blue}));
    EXPECT_EQ(kEdgeEffectLevelTable.allCases(), (std::array{Level::strong, Level::medium, Level::none}));

    EXPECT_EQ(rawValue(Kind::tendril), QStringLiteral("tendril"));
    EXPECT_EQ(rawValue(Kind::glitch), QStringLiteral("glitch"));
    EXPECT_EQ(rawValue(Color::darkRed), QStringLiteral("darkRed"));
    EXPECT_EQ(rawValue(Level::none), QStringLiteral("none"));

    EXPECT_EQ(displayName(Kind::tendril), QStringLiteral("触须"));
    EXPECT_EQ(displayName(Kind::tentacle), QStringLiteral("触角"));
    EXPECT_EQ(displayName(Kind::pixel), QStringLiteral("像素污染"));
    EXPECT_EQ(displayName(Kind::glitch), QStringLiteral("故障 glitch"));
    EXPECT_EQ(displayName(Color::darkRed), QStringLiteral("暗红"));
    EXPECT_EQ(displayName(Color::purple), QStringLiteral("紫色"));
    EXPECT_EQ(displayName(Color::blue), QStringLiteral("蓝色"));
    EXPECT_EQ(displayName(Level::strong), QStringLiteral("强"));
    EXPECT_EQ(displayName(Level::medium), QStringLiteral("中"));
    EXPECT_EQ(displayName(Level::none), QStringLiteral("无"));

    for (Kind k : kThemeKindTable.allCases())
        EXPECT_EQ(kThemeKindTable.fromRaw(rawValue(k)), k);
    for (Color c : kThemeColorTable.allCases())
        EXPECT_EQ(kThemeColorTable.fromRaw(rawValue(c)), c);
    for (Level l : kEdgeEffectLevelTable.allCases())
        EXPECT_EQ(kEdgeEffectLevelTable.fromRaw(rawValue(l)), l);

    EXPECT_FALSE(kThemeKindTable.fromRaw(u"Glitch"));
    EXPECT_FALSE(kThemeKindTable.fromRaw(u"glitch "));
    EXPECT_FALSE(kThemeColorTable.fromRaw(u"darkred"));
    EXPECT_FALSE(kEdgeEffectLevelTable.fromRaw(u""));
    EXPECT_FALSE(kEdgeEffectLevelTable.fromRaw(u"触须"));
}

// User input is reduced to a bare lower-case host, or refused.
TEST(SanSettings, NormalizeHost)
{
    struct Case
    {
        QString input;
        std::optional<QString> expected;
    };
    const auto host = [](const char* h) { return std::optional<QString>(QString::fromUtf8(h)); };
    const std::optional<QString> refused;
    const Case cases[] = {
        {QStringLiteral("example.com"), host("example.com")},
        {QStringLiteral("  Example.COM  "), host("example.com")},
        {QStringLiteral("\texample.com\t"), host("example.com")},
        // No-break, em and ideographic spaces are blanks too.
        {QStringLiteral("\u00a0example.com\u2003\u3000"), host("example.com")},
        {QStringLiteral("HTTPS://www.Example.com:8080/path?q=1#top"), host("example.com")},
        {QStringLiteral("http://news.example.co.uk/"), host("news.example.co.uk")},
        {QStringLiteral("://example.com"), host("example.com")},
        {QStringLiteral("example.com:"), host("example.com")},
        {QStringLiteral("example.com/?q=1"), host("example.com")},
        // "www." goes once, and only at the start.
        {QStringLiteral("www.www.example.com"), host("www.example.com")},
        {QStringLiteral("mail.www.example.com"), host("mail.www.example.com")},
        // A final dot goes (once); a label may start or end with a hyphen, but none is empty.
        {QStringLiteral("example.com."), host("example.com")},
        {QStringLiteral("Example.COM.:8080/x"), host("example.com")},
        {QStringLiteral("example.com.."), refused},
        {QStringLiteral("."), refused},
        {QStringLiteral(".com"), refused},
        {QStringLiteral(".example.com"), refused},
        {QStringLiteral("a..b"), refused},
        {QStringLiteral("-a..b-"), refused},
        {QStringLiteral("-a.b-"), host("-a.b-")},
        {QStringLiteral("192.168.0.1:80"), host("192.168.0.1")},
        // A query or a fragment ends the host like a path.
        {QStringLiteral("example.com?q=1"), host("example.com")},
        {QStringLiteral("example.com#top"), host("example.com")},
        {QStringLiteral("https://example.com?q=a/b"), host("example.com")},
        // An internationalised name is stored in its ASCII form, as browsers report it.
        {QStringLiteral("exämple.com"), host("xn--exmple-cua.com")},
        {QStringLiteral("https://www.例子.测试/路径"), host("xn--fsqu00a.xn--0zwm56d")},
        {QStringLiteral("BÜCHER.de"), host("xn--bcher-kva.de")},
        {QStringLiteral("xn--bcher-kva.de"), host("xn--bcher-kva.de")},
        // At most 253 characters.
        {QString(250, u'a') + QStringLiteral(".com"), refused},
        {QString(249, u'a') + QStringLiteral(".com"), QString(249, u'a') + QStringLiteral(".com")},
        {QString(300000, u'a') + QStringLiteral(".com"), refused},
        {QString(300000, u'\u00e4') + QStringLiteral(".com"), refused},
        {QString(), refused},
        {QStringLiteral(" \t\u3000 "), refused},
        {QStringLiteral("localhost"), refused},
        {QStringLiteral("www."), refused},
        {QStringLiteral("www.com"), refused},
        {QStringLiteral("exa mple.com"), refused},
        {QStringLiteral("my_site.com"), refused},
        {QStringLiteral("ex\u00e4mple_.com"), refused},
        {QStringLiteral("\u00e4 b.com"), refused},
        {QStringLiteral("user@example.com"), refused},
        // Line breaks are not blanks: pasted text with one is refused, not silently trimmed.
        {QStringLiteral("example.com\n"), refused},
        {QStringLiteral("\r\nexample.com"), refused},
        // Only the first scheme separator is dropped; the colon rule then cuts "b://c.com" to "b".
        {QStringLiteral("a://b://c.com"), refused},
        {QStringLiteral("ftp://user:pw@host.com/"), refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SanSettings::normalizeHost(c.input), c.expected) << c.input.toStdString();
}

// A host matches an entry itself or any subdomain of it, in any case; a bare suffix does not.
TEST(SanSettings, IsMonitoredHost)
{
    SanSettings s = SanSettings::defaults();
    struct Case
    {
        const char* host;
        bool expected;
    };
    const auto check = [&](const QStringList& list, std::initializer_list<Case> cases) {
        s.monitoredHosts = list;
        for (const Case& c : cases)
            EXPECT_EQ(s.isMonitoredHost(QString::fromUtf8(c.host)), c.expected)
                << c.host << " against " << list.join(u',').toStdString();
    };
    check({QStringLiteral("example.com")},
          {
              {"example.com", true},
              {"www.example.com", true},
              {"a.b.example.com", true},
              {"EXAMPLE.COM", true},
              {"Sub.Example.Com", true},
              {"badexample.com", false},
              {"example.com.evil.org", false},
              {"xample.com", false},
              {"example.co", false},
              {"", false},
          });
    check({QStringLiteral("bilibili.com"), QStringLiteral("youtube.com")},
          {{"m.youtube.com", true}, {"bilibili.com", true}, {"tube.com", false}});
    // Entries are compared as stored: one that never went through normalizeHost may never match.
    check({QStringLiteral("Example.com")}, {{"example.com", false}, {"Example.com", false}});
    check({}, {{"example.com", false}, {"", false}});
}

// Every colour component lies in 0..1; the primary colour carries the 0.45 opacity and the pixel
// palette ends in black.
TEST(SanSettings, ColourTables)
{
    const auto inUnit = [](double v) { return v >= 0 && v <= 1; };
    const auto checkRgb = [&](const ColorRGB& c) {
        EXPECT_TRUE(inUnit(c.red) && inUnit(c.green) && inUnit(c.blue));
    };
    for (Color color : kThemeColorTable.allCases()) {
        SCOPED_TRACE(rawValue(color).toStdString());
        const ColorRGBA p = SanSettings::primaryRGB(color);
        checkRgb({p.red, p.green, p.blue});
        EXPECT_EQ(p.opacity, 0.45);
        checkRgb(SanSettings::shadowRGB(color));
        const ColorHSB hsb = SanSettings::themeColorHSB(color);
        EXPECT_TRUE(inUnit(hsb.hue) && inUnit(hsb.saturation) && inUnit(hsb.brightness));
        for (const ColorRGB& c : SanSettings::glitchPalette(color))
            checkRgb(c);
        for (const ColorRGB& c : SanSettings::themePalette(color))
            checkRgb(c);
        EXPECT_EQ(SanSettings::themePalette(color).back(), (ColorRGB{0, 0, 0}));
    }
    EXPECT_EQ(SanSettings::primaryRGB(Color::purple), (ColorRGBA{0.55, 0.22, 0.78, 0.45}));
    EXPECT_EQ(SanSettings::themeColorHSB(Color::darkRed), (ColorHSB{0.98, 0.85, 0.55}));
    EXPECT_EQ(SanSettings::glitchPalette(Color::blue)[7], (ColorRGB{0.2, 0.35, 0.6}));
}

} // namespace
