#pragma once

#include "core/EnumTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace velmora {

// sRGB components from 0 to 1.
struct ColorRGB
{
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const ColorRGB&) const = default;
};

// sRGB components from 0 to 1 with an opacity from 0 to 1.
struct ColorRGBA
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;
    bool operator==(const ColorRGBA&) const = default;
};

// Hue, saturation and brightness from 0 to 1.
struct ColorHSB
{
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    bool operator==(const ColorHSB&) const = default;
};

// The user's settings: one plain value record. The fields are in their stored order, so aggregate
// initialisation builds a record from all 26 fields. The record itself enforces no ranges; reading
// the stored form brings the numbers a control edits into the range that control offers.
struct SanSettings
{
    enum class ThemeKind { tendril, tentacle, pixel, glitch };
    enum class ThemeColor { darkRed, purple, blue };
    enum class EdgeEffectLevel { strong, medium, none };

    // What the controls offer: every intensity and density 0 to 1 (the settings page), the
    // monitored-list multiplier 1.5 to 5 (the list editor).
    static constexpr double kLevelMin = 0.0;
    static constexpr double kLevelMax = 1.0;
    static constexpr double kMonitorMultiplierMin = 1.5;
    static constexpr double kMonitorMultiplierMax = 5.0;

    ThemeKind theme = ThemeKind::glitch;
    double tendrilIntensity = 0.6;
    double tendrilDensity = 0.6;
    double tentacleIntensity = 0.6;
    double tentacleDensity = 0.6;
    double pixelIntensity = 0.6;
    double pixelDensity = 0.6;
    double glitchIntensity = 0.6;
    double glitchDensity = 0.6;
    ThemeColor themeColor = ThemeColor::purple;
    bool respectReduceMotion = true;
    bool animationGlow = true;
    bool animationOutward = true;
    bool animationInward = true;
    qint64 workCycleMinutes = 50;
    qint64 breakMinutes = 10;
    qint64 hardAlertThresholdHours = 4;
    qint64 lowSanAlertThreshold = 30;
    qint64 quietHoursStart = 22;
    qint64 quietHoursEnd = 9;
    bool hasCompletedOnboarding = false;
    bool monitorListEnabled = true;
    double monitorMultiplier = 3.0;
    QStringList monitoredAppBundleIds;
    QStringList monitoredHosts;
    EdgeEffectLevel edgeEffectLevel = EdgeEffectLevel::strong;

    // Field by field; a number that is not a number never equals anything.
    bool operator==(const SanSettings&) const = default;

    // The record with every default, built once.
    static const SanSettings& defaults();

    double intensity(ThemeKind kind) const;
    double density(ThemeKind kind) const;
    void setIntensity(double value, ThemeKind kind);
    void setDensity(double value, ThemeKind kind);
    double currentIntensity() const { return intensity(theme); }
    double currentDensity() const { return density(theme); }

    // True when `host`, lower-cased, equals an entry of monitoredHosts or ends with "." + entry.
    bool isMonitoredHost(const QString& host) const;
    // The longest host name there is; a longer stored one is dropped when the record is read.
    static constexpr qsizetype kMaxHostLength = 253;

    // User-typed text to a bare lower-case host ("https://www.Example.com:8080/x?q" -> "example.com";
    // an internationalised name in its ASCII form), or none when no host of plain letters, digits,
    // hyphens and non-empty dot-separated labels, at most kMaxHostLength long, is left.
    static std::optional<QString> normalizeHost(const QString& input);

    // Colour tables the effects draw with.
    static ColorRGBA primaryRGB(ThemeColor color);
    static ColorRGB shadowRGB(ThemeColor color);
    static ColorHSB themeColorHSB(ThemeColor color);
    static std::array<ColorRGB, 8> glitchPalette(ThemeColor color);
    static std::array<ColorRGB, 5> themePalette(ThemeColor color);

    // The stored form: one compact JSON object with all 26 members, or none when a number field
    // is not finite (such a record is never written).
    std::optional<QByteArray> toJson() const;
    // Tolerant reader: bytes that are not a JSON object give the defaults; otherwise each member
    // is read on its own and a missing or unreadable one keeps its fallback. Intensities,
    // densities and the multiplier are then clamped into the ranges above.
    static SanSettings fromJson(const QByteArray& bytes);
};

inline constexpr EnumTable<SanSettings::ThemeKind, 4> kThemeKindTable{{{
    {SanSettings::ThemeKind::tendril, u"tendril", u"触须"},
    {SanSettings::ThemeKind::tentacle, u"tentacle", u"触角"},
    {SanSettings::ThemeKind::pixel, u"pixel", u"像素污染"},
    {SanSettings::ThemeKind::glitch, u"glitch", u"故障 glitch"},
}}};

inline constexpr EnumTable<SanSettings::ThemeColor, 3> kThemeColorTable{{{
    {SanSettings::ThemeColor::darkRed, u"darkRed", u"暗红"},
    {SanSettings::ThemeColor::purple, u"purple", u"紫色"},
    {SanSettings::ThemeColor::blue, u"blue", u"蓝色"},
}}};

inline constexpr EnumTable<SanSettings::EdgeEffectLevel, 3> kEdgeEffectLevelTable{{{
    {SanSettings::EdgeEffectLevel::strong, u"strong", u"强"},
    {SanSettings::EdgeEffectLevel::medium, u"medium", u"中"},
    {SanSettings::EdgeEffectLevel::none, u"none", u"无"},
}}};

inline QString rawValue(SanSettings::ThemeKind e) { return kThemeKindTable.rawValue(e); }
inline QString rawValue(SanSettings::ThemeColor e) { return kThemeColorTable.rawValue(e); }
inline QString rawValue(SanSettings::EdgeEffectLevel e) { return kEdgeEffectLevelTable.rawValue(e); }
inline QString displayName(SanSettings::ThemeKind e) { return kThemeKindTable.displayName(e); }
inline QString displayName(SanSettings::ThemeColor e) { return kThemeColorTable.displayName(e); }
inline QString displayName(SanSettings::EdgeEffectLevel e) { return kEdgeEffectLevelTable.displayName(e); }

} // namespace velmora
