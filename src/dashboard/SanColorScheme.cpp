#include "dashboard/SanColorScheme.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace velmora {

namespace {

struct Keyframe
{
    double san;
    std::array<std::uint32_t, 7> rgb; // liquidTop, liquidMid, liquidBottom, backTop, backBottom, text, shadow
};

constexpr std::array<Keyframe, 5> kKeyframes = {{
    {100, {0xA8FFEC, 0x5CE8C5, 0x1F6FAA, 0x4CB8A8, 0x0E3550, 0xFFFFFF, 0x0E3550}},
    {80, {0xC89EFF, 0xA874FF, 0x5B2DB0, 0x7E4DBD, 0x2E1255, 0xFFFFFF, 0x28104F}},
    {50, {0xE89FE0, 0xB060C8, 0x6A1A78, 0x90388F, 0x3A0840, 0xFFE8FA, 0x4A0A50}},
    {20, {0xFF8088, 0xD03050, 0x6A1428, 0xA52A45, 0x350A18, 0xFFD0CC, 0x540610}},
    {0, {0xFF5552, 0xA01818, 0x40080F, 0x801010, 0x180408, 0xFFB8B0, 0x3A0008}},
}};

double channel(std::uint32_t rgb, int shift)
{
    return static_cast<double>((rgb >> shift) & 0xFF);
}

QColor lerp(std::uint32_t upper, std::uint32_t lower, double t)
{
    auto c = [&](int shift) {
        const double lo = channel(lower, shift);
        const double hi = channel(upper, shift);
        return static_cast<float>((lo + (hi - lo) * t) / 255.0);
    };
    return QColor::fromRgbF(c(16), c(8), c(0), 1.0f);
}

QColor withAlpha(QColor c, float alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

SanColorScheme SanColorScheme::forSan(double san)
{
    // Segments 100-80, 80-50, 50-20, 20-0; a keyframe value goes to the higher segment.
    double s = std::isnan(san) ? 0.0 : san;
    std::size_t upper = 0;
    if (s >= 100) {
        s = 100;
    } else if (s < 0) {
        s = 0;
        upper = kKeyframes.size() - 2;
    } else {
        while (upper + 2 < kKeyframes.size() && s < kKeyframes[upper + 1].san)
            ++upper;
    }
    const Keyframe& hi = kKeyframes[upper];
    const Keyframe& lo = kKeyframes[upper + 1];
    const double t = (s - lo.san) / (hi.san - lo.san);
    SanColorScheme out;
    QColor* fields[] = {&out.liquidTop, &out.liquidMid, &out.liquidBottom, &out.backTop,
                        &out.backBottom, &out.textColor, &out.textShadow};
    for (std::size_t i = 0; i < hi.rgb.size(); ++i)
        *fields[i] = lerp(hi.rgb[i], lo.rgb[i], t);
    return out;
}

SanColorScheme SanColorScheme::withLayerOpacities() const
{
    SanColorScheme out = *this;
    out.liquidTop = withAlpha(liquidTop, 0.95f);
    out.liquidMid = withAlpha(liquidMid, 0.95f);
    out.liquidBottom = withAlpha(liquidBottom, 1.0f);
    out.backTop = withAlpha(backTop, 0.7f);
    out.backBottom = withAlpha(backBottom, 0.95f);
    return out;
}

} // namespace velmora
