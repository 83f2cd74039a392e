#pragma once

#include "core/SanSettings.h"

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace velmora {

// Readable failure messages: the record as its JSON form.
inline void PrintTo(const SanSettings& s, std::ostream* os)
{
    const std::optional<QByteArray> json = s.toJson();
    *os << (json ? json->toStdString() : std::string("<record with a non-finite number>"));
}

} // namespace velmora

namespace velmora::samples {

// A record whose every field differs from the default and from every other field of its type,
// so a swapped, dropped or mistyped member shows up.
inline SanSettings everyFieldChanged()
{
    return SanSettings{
        SanSettings::ThemeKind::tentacle,
        0.11, 0.12, 0.13, 0.14, 0.15, 0.16, 0.17, 0.18,
        SanSettings::ThemeColor::darkRed,
        false, false, true, false,
        25, 5, 9007199254740993LL, -7, 0, 23,
        true, false, 1.7,
        {QStringLiteral("org.gnome.Terminal"), QStringLiteral("firefox-esr"), QStringLiteral("触须.app")},
        {QStringLiteral("example.com"), QStringLiteral("news.ycombinator.com")},
        SanSettings::EdgeEffectLevel::none,
    };
}

// One change per field, each to a value other than the default.
inline std::vector<std::pair<const char*, std::function<void(SanSettings&)>>> oneFieldChanges()
{
    return {
        {"theme", [](SanSettings& s) { s.theme = SanSettings::ThemeKind::pixel; }},
        {"tendrilIntensity", [](SanSettings& s) { s.tendrilIntensity = 0.21; }},
        {"tendrilDensity", [](SanSettings& s) { s.tendrilDensity = 0.22; }},
        {"tentacleIntensity", [](SanSettings& s) { s.tentacleIntensity = 0.23; }},
        {"tentacleDensity", [](SanSettings& s) { s.tentacleDensity = 0.24; }},
        {"pixelIntensity", [](SanSettings& s) { s.pixelIntensity = 0.25; }},
        {"pixelDensity", [](SanSettings& s) { s.pixelDensity = 0.26; }},
        {"glitchIntensity", [](SanSettings& s) { s.glitchIntensity = 0.27; }},
        {"glitchDensity", [](SanSettings& s) { s.glitchDensity = 0.28; }},
        {"themeColor", [](SanSettings& s) { s.themeColor = SanSettings::ThemeColor::blue; }},
        {"respectReduceMotion", [](SanSettings& s) { s.respectReduceMotion = false; }},
        {"animationGlow", [](SanSettings& s) { s.animationGlow = false; }},
        {"animationOutward", [](SanSettings& s) { s.animationOutward = false; }},
        {"animationInward", [](SanSettings& s) { s.animationInward = false; }},
        {"workCycleMinutes", [](SanSettings& s) { s.workCycleMinutes = 45; }},
        {"breakMinutes", [](SanSettings& s) { s.breakMinutes = 15; }},
        {"hardAlertThresholdHours", [](SanSettings& s) { s.hardAlertThresholdHours = 2; }},
        {"lowSanAlertThreshold", [](SanSettings& s) { s.lowSanAlertThreshold = 20; }},
        {"quietHoursStart", [](SanSettings& s) { s.quietHoursStart = 21; }},
        {"quietHoursEnd", [](SanSettings& s) { s.quietHoursEnd = 7; }},
        {"hasCompletedOnboarding", [](SanSettings& s) { s.hasCompletedOnboarding = true; }},
        {"monitorListEnabled", [](SanSettings& s) { s.monitorListEnabled = false; }},
        {"monitorMultiplier", [](SanSettings& s) { s.monitorMultiplier = 4.2; }},
        {"monitoredAppBundleIds", [](SanSettings& s) { s.monitoredAppBundleIds = {QStringLiteral("code")}; }},
        {"monitoredHosts", [](SanSettings& s) { s.monitoredHosts = {QStringLiteral("bilibili.com")}; }},
        {"edgeEffectLevel", [](SanSettings& s) { s.edgeEffectLevel = SanSettings::EdgeEffectLevel::medium; }},
    };
}

} // namespace velmora::samples
