#include "ui_kit/Appearance.h"
#include "ui_kit/DesktopColorScheme.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/V3Palette.h"

#include "RenderHelpers.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

// Restores the desktop preference a test changed.
struct SchemeGuard
{
    ~SchemeGuard() { DesktopColorScheme::shared().setColorScheme(ColorScheme::NoPreference); }
};

QPalette windowPalette(const QColor& window)
{
    QPalette pal;
    pal.setColor(QPalette::Window, window);
    return pal;
}

// The fixed colours carry exactly the 8-bit components of the table, fully opaque.
TEST(SanPaletteTest, FixedColoursMatchTheirTable)
{
    const struct { QColor color; QRgb rgb; } rows[] = {
        {SanPalette::stable(), 0x5B8AFF},   {SanPalette::caution(), 0xFFB020}, {SanPalette::low(), 0xFF4D4F},
        {SanPalette::positive(), 0x22C55E}, {SanPalette::critical(), 0x8A4DFF}, {SanPalette::rose(), 0xE0646E},
        {SanPalette::mauve(), 0xB88CC6},    {SanPalette::blush(), 0xD9C6D6},    {SanPalette::lavender(), 0xDCC9FF},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.color.rgb() & 0xFFFFFF, row.rgb) << std::hex << row.rgb;
        EXPECT_EQ(row.color.alpha(), 255);
    }
}

// colorForSan bands: each threshold belongs to the upper band; NaN and negatives are critical.
TEST(SanPaletteTest, ColourForSanBands)
{
    const struct { double san; QColor expected; } rows[] = {
        {100, SanPalette::stable()},  {150, SanPalette::stable()},  {70, SanPalette::stable()},
        {69.99, SanPalette::caution()}, {40, SanPalette::caution()}, {39.99, SanPalette::low()},
        {20, SanPalette::low()},      {19.99, SanPalette::critical()}, {-1, SanPalette::critical()},
        {std::numeric_limits<double>::quiet_NaN(), SanPalette::critical()},
        {std::numeric_limits<double>::infinity(), SanPalette::stable()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SanPalette::colorForSan(row.san), row.expected) << row.san;
}

// A window that sets a dark palette gets the dark values inside it; a light one the light values.
TEST(SanPaletteTest, AppearanceFollowsTheWindowPalette)
{
    QWidget darkWindow;
    darkWindow.setPalette(windowPalette(QColor(30, 30, 30)));
    QWidget darkChild(&darkWindow);
    QWidget lightWindow;
    lightWindow.setPalette(windowPalette(QColor(240, 240, 240)));
    QWidget lightChild(&lightWindow);

    EXPECT_EQ(appearanceOf(&darkChild), Appearance::Dark);
    EXPECT_EQ(appearanceOf(&lightChild), Appearance::Light);
    EXPECT_EQ(SanPalette::surface().resolve(&darkChild), QColor(35, 38, 45));
    EXPECT_EQ(SanPalette::surface().resolve(&lightChild), QColor(255, 255, 255));
    EXPECT_EQ(SanPalette::textPrimary().resolve(&darkChild), QColor(240, 241, 244));
    EXPECT_EQ(SanPalette::border().resolve(&lightChild), QColor(229, 231, 235));
}

// Without a window palette, the desktop's colour scheme decides; with no preference, the
// application palette does.
TEST(SanPaletteTest, AppearanceFollowsTheDesktopSchemeWhenTheWindowSetsNone)
{
    SchemeGuard guard;
    QWidget plain;
    DesktopColorScheme::shared().setColorScheme(ColorScheme::PreferDark);
    EXPECT_EQ(appearanceOf(&plain), Appearance::Dark);
    EXPECT_EQ(SanPalette::background().resolve(&plain), QColor(22, 24, 29));
    DesktopColorScheme::shared().setColorScheme(ColorScheme::PreferLight);
    EXPECT_EQ(appearanceOf(&plain), Appearance::Light);
    DesktopColorScheme::shared().setColorScheme(ColorScheme::NoPreference);
    const bool appDark = isDarkColor(QApplication::palette().color(QPalette::Window));
    EXPECT_EQ(appearanceOf(&plain), appDark ? Appearance::Dark : Appearance::Light);
    // A window palette still wins over the desktop.
    DesktopColorScheme::shared().setColorScheme(ColorScheme::PreferDark);
    plain.setPalette(windowPalette(Qt::white));
    EXPECT_EQ(appearanceOf(&plain), Appearance::Light);
}

// A change of the desktop scheme is announced once, and only when it really changes.
TEST(SanPaletteTest, SchemeChangeIsAnnouncedOnce)
{
    DesktopColorScheme scheme;
    int changes = 0;
    QObject context;
    QObject::connect(&scheme, &DesktopColorScheme::colorSchemeChanged, &context, [&] { ++changes; });
    scheme.setColorScheme(ColorScheme::PreferDark);
    scheme.setColorScheme(ColorScheme::PreferDark);
    scheme.setColorScheme(ColorScheme::NoPreference);
    EXPECT_EQ(changes, 2);
}

// Setting values decode as schemes; unknown numbers mean no preference and values of another
// type are ignored.
TEST(DesktopColorSchemeTest, ParsesPortalValues)
{
    EXPECT_EQ(DesktopColorScheme::parse(QVariant(2u)), ColorScheme::PreferLight);
    EXPECT_EQ(DesktopColorScheme::parse(QVariant(1u)), ColorScheme::PreferDark);
    EXPECT_EQ(DesktopColorScheme::parse(QVariant(1)), ColorScheme::PreferDark);
    EXPECT_EQ(DesktopColorScheme::parse(QVariant(0u)), ColorScheme::NoPreference);
    EXPECT_EQ(DesktopColorScheme::parse(QVariant(7u)), ColorScheme::NoPreference);
    EXPECT_EQ(DesktopColorScheme::parse(QVariant(QStringLiteral("dark"))), std::nullopt);
    EXPECT_EQ(DesktopColorScheme::parse(QVariant(1.0)), std::nullopt);
    EXPECT_EQ(DesktopColorScheme::parse(QVariant()), std::nullopt);
}

// The dark palette's colours and opacities are the table's.
TEST(V3PaletteTest, ColoursCarryTheirOpacity)
{
    using test::near;
    EXPECT_TRUE(near(V3Palette::cardTop(), QColor(34, 18, 62, 217), 1));
    EXPECT_TRUE(near(V3Palette::cardMid(), QColor(20, 10, 38, 235), 1));
    EXPECT_TRUE(near(V3Palette::cardBottom(), QColor(14, 6, 28, 242), 1));
    EXPECT_TRUE(near(V3Palette::purpleFaint(), QColor(168, 116, 255, 26), 1));
    EXPECT_TRUE(near(V3Palette::purpleLine(), QColor(168, 116, 255, 64), 1));
    EXPECT_EQ(V3Palette::purpleLight(), QColor(200, 158, 255));
    EXPECT_EQ(V3Palette::bgVoid(), QColor(2, 1, 10));
    const QGradientStops liquid = V3Palette::liquidGradient();
    ASSERT_EQ(liquid.size(), 3);
    EXPECT_DOUBLE_EQ(liquid[1].first, 0.55);
    EXPECT_EQ(V3Palette::accentGradient().size(), 3);
    EXPECT_DOUBLE_EQ(V3Palette::accentGradient()[1].first, 0.5);
}

} // namespace
} // namespace velmora
