#include "ui_kit/SanButton.h"
#include "ui_kit/SanMetric.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanTag.h"

#include "RenderHelpers.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

using test::at;
using test::near;

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Each SAN band maps to its colour.
TEST(SanPaletteTest, ColourForState)
{
    EXPECT_EQ(SanPalette::colorForState(SanState::stable), SanPalette::stable());
    EXPECT_EQ(SanPalette::colorForState(SanState::caution), SanPalette::caution());
    EXPECT_EQ(SanPalette::colorForState(SanState::low), SanPalette::low());
    EXPECT_EQ(SanPalette::colorForState(SanState::critical), SanPalette::critical());
}

// Tag colours by style: anomaly is an outline on clear; mild is critical at 0.8 on lavender at 0.5.
TEST(SanTagTest, ColoursByStyle)
{
    const struct { SanTag::Style style; QColor fg; QColor tint; QColor outline; } rows[] = {
        {SanTag::Style::High, SanPalette::stable(), alpha(SanPalette::stable(), 0.12), Qt::transparent},
        {SanTag::Style::Stable, SanPalette::positive(), alpha(SanPalette::positive(), 0.12), Qt::transparent},
        {SanTag::Style::Anomaly, SanPalette::low(), Qt::transparent, SanPalette::low()},
        {SanTag::Style::Mild, alpha(SanPalette::critical(), 0.8), alpha(SanPalette::lavender(), 0.5), Qt::transparent},
        {SanTag::Style::Severe, SanPalette::critical(), alpha(SanPalette::critical(), 0.18), Qt::transparent},
    };
    for (const auto& row : rows) {
        const SanTag::Colors c = SanTag::colors(row.style);
        EXPECT_TRUE(near(c.foreground, row.fg, 1));
        EXPECT_TRUE(near(c.tint, row.tint, 1));
        EXPECT_EQ(c.outline.alpha(), row.outline.alpha());
    }
    SanTag tag(QStringLiteral("异常"), SanTag::Style::Anomaly);
    tag.resize(tag.sizeHint());
    const QImage img = test::renderWidget(tag);
    EXPECT_TRUE(near(at(img, tag.width() / 2.0, 0), SanPalette::low(), 3)) << "outline";
}

// The change reads "+" only for d >= 0, one decimal as "%.1f" rounds it (an exact tie goes to
// the even digit), "%"; a rise is red and a fall green; a change that is not a finite number is
// not shown.
TEST(SanMetricTest, DeltaTextAndColour)
{
    const struct { double d; const char* text; } rows[] = {
        {0, "+0.0%"},     {-1.5, "-1.5%"},   {12, "+12.0%"},   {0.04, "+0.0%"},  {0.25, "+0.2%"},
        {-0.25, "-0.2%"}, {1.25, "+1.2%"},   {0.75, "+0.8%"},  {0.05, "+0.1%"},  {-0.04, "-0.0%"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SanMetric::deltaText(row.d), QString::fromLatin1(row.text)) << row.d;
    EXPECT_EQ(SanMetric::deltaText(std::numeric_limits<double>::quiet_NaN()), std::nullopt);

    SanMetric rise(QStringLiteral("SAN"), QStringLiteral("72"), 0.0, false);
    ASSERT_TRUE(rise.deltaLabel());
    EXPECT_EQ(rise.deltaLabel()->palette().color(QPalette::WindowText), SanPalette::low());
    SanMetric fall(QStringLiteral("SAN"), QStringLiteral("72"), -1.5, true);
    EXPECT_EQ(fall.deltaLabel()->palette().color(QPalette::WindowText), SanPalette::positive());
    EXPECT_FALSE(SanMetric(QStringLiteral("SAN"), QStringLiteral("72"), std::nullopt, false).deltaLabel());
}

// Button fills: solid variants lighten to 0.85 while pressed; outlined ones are clear at rest and
// take the background while pressed.
TEST(SanButtonStyleTest, FillByVariant)
{
    using V = SanButtonStyle::Variant;
    EXPECT_EQ(SanButtonStyle{V::Primary}.fill(false, Appearance::Light), SanPalette::stable());
    EXPECT_TRUE(near(SanButtonStyle{V::Danger}.fill(true, Appearance::Light), alpha(SanPalette::low(), 0.85), 1));
    EXPECT_EQ(SanButtonStyle{V::Ghost}.fill(false, Appearance::Dark).alpha(), 0);
    EXPECT_EQ(SanButtonStyle{V::Secondary}.fill(true, Appearance::Dark), QColor(22, 24, 29));
    EXPECT_EQ(SanButtonStyle{V::Ghost}.foreground(), SanPalette::critical());
    EXPECT_EQ(SanButtonStyle{V::Warning}.foreground(), QColor(Qt::white));
    SanButton button(QStringLiteral("确定"), V::Primary);
    button.resize(button.sizeHint());
    const QImage img = test::renderWidget(button);
    EXPECT_EQ(at(img, 0, 0).alpha(), 0) << "radius 6 corner";
    EXPECT_TRUE(near(at(img, 3, button.height() / 2.0), SanPalette::stable(), 2));
}

} // namespace
} // namespace velmora
