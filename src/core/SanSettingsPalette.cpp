#include "core/SanSettings.h"

namespace velmora {

// The colour families of the effects. Every lookup has a row per ThemeColor; the fall-through
// return after each switch only quiets the compiler.

ColorRGBA SanSettings::primaryRGB(ThemeColor color)
{
    switch (color) {
    case ThemeColor::darkRed:
        return {0.65, 0.1, 0.1, 0.45};
    case ThemeColor::purple:
        return {0.55, 0.22, 0.78, 0.45};
    case ThemeColor::blue:
        return {0.2, 0.45, 0.95, 0.45};
    }
    return {0.55, 0.22, 0.78, 0.45};
}

ColorRGB SanSettings::shadowRGB(ThemeColor color)
{
    switch (color) {
    case ThemeColor::darkRed:
        return {0.3, 0.05, 0.05};
    case ThemeColor::purple:
        return {0.18, 0.05, 0.3};
    case ThemeColor::blue:
        return {0.05, 0.15, 0.4};
    }
    return {0.18, 0.05, 0.3};
}

ColorHSB SanSettings::themeColorHSB(ThemeColor color)
{
    switch (color) {
    case ThemeColor::darkRed:
        return {0.98, 0.85, 0.55};
    case ThemeColor::purple:
        return {0.78, 0.72, 0.78};
    case ThemeColor::blue:
        return {0.58, 0.85, 0.85};
    }
    return {0.78, 0.72, 0.78};
}

std::array<ColorRGB, 8> SanSettings::glitchPalette(ThemeColor color)
{
    static constexpr std::array<ColorRGB, 8> kDarkRed{{
        {0.95, 0.3, 0.3},
        {0.65, 0.1, 0.1},
        {0.95, 0.55, 0.2},
        {0.95, 0.95, 0.95},
        {0.5, 0.1, 0.05},
        {0.85, 0.7, 0.6},
        {0.18, 0.05, 0.05},
        {0.55, 0.2, 0.15},
    }};
    static constexpr std::array<ColorRGB, 8> kPurple{{
        {0.05, 0.85, 0.95},
        {0.95, 0.2, 0.55},
        {0.95, 0.95, 0.95},
        {0.3, 0.45, 0.95},
        {0.65, 0.3, 0.92},
        {0.2, 0.2, 0.25},
        {0.8, 0.85, 0.92},
        {0.45, 0.3, 0.55},
    }};
    static constexpr std::array<ColorRGB, 8> kBlue{{
        {0.05, 0.85, 0.95},
        {0.3, 0.55, 0.95},
        {0.95, 0.95, 0.95},
        {0.1, 0.4, 0.85},
        {0.45, 0.85, 0.95},
        {0.05, 0.2, 0.45},
        {0.65, 0.85, 0.95},
        {0.2, 0.35, 0.6},
    }};
    switch (color) {
    case ThemeColor::darkRed:
        return kDarkRed;
    case ThemeColor::purple:
        return kPurple;
    case ThemeColor::blue:
        return kBlue;
    }
    return kPurple;
}

std::array<ColorRGB, 5> SanSettings::themePalette(ThemeColor color)
{
    static constexpr std::array<ColorRGB, 5> kDarkRed{{
        {0.85, 0.2, 0.2},
        {0.65, 0.1, 0.1},
        {0.95, 0.45, 0.25},
        {0.4, 0.05, 0.05},
        {0, 0, 0},
    }};
    static constexpr std::array<ColorRGB, 5> kPurple{{
        {0.55, 0.22, 0.78},
        {0.85, 0.3, 0.55},
        {0.3, 0.1, 0.45},
        {0.95, 0.4, 0.7},
        {0, 0, 0},
    }};
    static constexpr std::array<ColorRGB, 5> kBlue{{
        {0.2, 0.55, 0.95},
        {0.05, 0.85, 0.95},
        {0.1, 0.3, 0.65},
        {0.55, 0.85, 0.95},
        {0, 0, 0},
    }};
    switch (color) {
    case ThemeColor::darkRed:
        return kDarkRed;
    case ThemeColor::purple:
        return kPurple;
    case ThemeColor::blue:
        return kBlue;
    }
    return kPurple;
}

} // namespace velmora
