// The home page's pure models: the card grid, the Roman date and the SAN card's texts.
#include "core/SanMath.h"
#include "core/SanState.h"
#include "dashboard/HomeLayout.h"
#include "dashboard/RomanDate.h"
#include "dashboard/SanCardModel.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

struct LayoutCase
{
    double width, height;
    double row, orb, column, wide;
};

// The grid's four numbers follow the page size, with the row height floored below 700 and the
// orb size capped at 200 and floored at 120.
TEST(HomeLayoutTest, RowOrbAndColumnSizesFollowThePage)
{
    const LayoutCase cases[] = {
        {1280, 880, 350, 150, 1192.0 / 3, 1192.0 / 3 * 2 + 16},
        {1280, 1000, 410, 200, 1192.0 / 3, 1192.0 / 3 * 2 + 16},
        {1280, 700, 260, 120, 1192.0 / 3, 1192.0 / 3 * 2 + 16},
        {1000, 500, 260, 120, 912.0 / 3, 912.0 / 3 * 2 + 16},
        {1280, 760, 290, 120, 1192.0 / 3, 1192.0 / 3 * 2 + 16},
    };
    for (const LayoutCase& c : cases) {
        const HomeLayout l = HomeLayout::compute(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_DOUBLE_EQ(l.rowHeight, c.row);
        EXPECT_DOUBLE_EQ(l.orbSize, c.orb);
        EXPECT_DOUBLE_EQ(l.columnWidth, c.column);
        EXPECT_DOUBLE_EQ(l.wideColumnWidth, c.wide);
    }
    const HomeLayout l = HomeLayout::compute(1280, 880);
    EXPECT_NEAR(l.columnWidth, 397.33, 0.005);
    EXPECT_NEAR(l.wideColumnWidth, 810.67, 0.005);
}

// The cards sit in two rows under the plaque, 16 apart, and fill the page to its paddings.
TEST(HomeLayoutTest, CardsTileThePageWithGutters)
{
    const HomeLayout l = HomeLayout::compute(1280, 880);
    EXPECT_EQ(l.plaque, QRectF(28, 24, 1224, 100));
    EXPECT_DOUBLE_EQ(l.sanCard.top(), 140);
    EXPECT_DOUBLE_EQ(l.sanCard.left(), 28);
    EXPECT_DOUBLE_EQ(l.curveCard.left() - l.sanCard.right(), 16);
    EXPECT_NEAR(l.curveCard.right(), 1252, 1e-9);
    EXPECT_DOUBLE_EQ(l.pollutionCard.top() - l.sanCard.bottom(), 16);
    EXPECT_DOUBLE_EQ(l.vesselsCard.left() - l.pollutionCard.right(), 16);
    EXPECT_NEAR(l.questsCard.left() - l.vesselsCard.right(), 16, 1e-9);
    EXPECT_NEAR(l.questsCard.right(), 1252, 1e-9);
    EXPECT_DOUBLE_EQ(l.questsCard.bottom(), 880 - 24);
    EXPECT_DOUBLE_EQ(l.vesselsCard.width(), l.columnWidth);
}

// A page of no size or a broken size gives an empty grid, never negative or NaN rectangles.
TEST(HomeLayoutTest, DegenerateSizesGiveAnEmptyGrid)
{
    for (double w : {0.0, -50.0, std::numeric_limits<double>::quiet_NaN()}) {
        const HomeLayout l = HomeLayout::compute(w, std::numeric_limits<double>::infinity());
        EXPECT_EQ(l.columnWidth, 0);
        EXPECT_EQ(l.rowHeight, 260);
        EXPECT_FALSE(std::isnan(l.questsCard.left()));
    }
}

// Greedy Roman numerals over the 13-row table; 0 and below give nothing, 4000 repeats M.
TEST(RomanDateTest, NumeralsTable)
{
    const std::pair<qint64, const char*> cases[] = {
        {2026, "MMXXVI"}, {3999, "MMMCMXCIX"}, {12, "XII"}, {9, "IX"}, {4, "IV"}, {14, "XIV"},
        {49, "XLIX"},     {1, "I"},           {0, ""},     {-7, ""},  {4000, "MMMM"},
    };
    for (const auto& [n, roman] : cases)
        EXPECT_EQ(RomanDate::toRoman(n), QString::fromLatin1(roman)) << n;
}

// The plaque's date is the local date in Roman numerals joined by " · "; text that does not
// split into three integers is shown as it is.
TEST(RomanDateTest, DateTextAndItsFallback)
{
    const QDateTime march7(QDate(2026, 3, 7), QTime(10, 30), QTimeZone::systemTimeZone());
    EXPECT_EQ(RomanDate::romanDateText(march7), QStringLiteral("MMXXVI \u00B7 III \u00B7 VII"));
    const QDateTime dec31(QDate(2026, 12, 31), QTime(23, 59, 59), QTimeZone::systemTimeZone());
    EXPECT_EQ(RomanDate::romanDateText(dec31), QStringLiteral("MMXXVI \u00B7 XII \u00B7 XXXI"));

    const QString cases[] = {
        QStringLiteral("2026 \u00B7 03"),
        QStringLiteral("2026 \u00B7 0x3 \u00B7 07"),
        QStringLiteral("2026 \u00B7 03 \u00B7 07 \u00B7 01"),
        QStringLiteral(""),
    };
    for (const QString& text : cases)
        EXPECT_EQ(RomanDate::romanFromFormatted(text), text);
    EXPECT_EQ(RomanDate::romanFromFormatted(QStringLiteral("\t2026\u00B7\u00B703 \u00B7 07 ")),
              QStringLiteral("MMXXVI \u00B7 III \u00B7 VII"))
        << "empty pieces are dropped and tabs trimmed";
}

// The headline has its own thresholds, the label follows the band: SAN 75 is "Lucid" under
// "The Veil Thins".
TEST(SanCardModelTest, HeadlineThresholdsAndStateLabel)
{
    const std::tuple<double, const char*, const char*> cases[] = {
        {100, "意 识 尚 明", "Lucidity \u00B7 Anchored to Reality"},
        {80, "意 识 尚 明", "Lucidity \u00B7 Anchored to Reality"},
        {79.99, "意 识 渐 远", "The Veil Thins"},
        {60, "意 识 渐 远", "The Veil Thins"},
        {59.99, "梦 魇 潜 伏", "Whispers from the Deep"},
        {40, "梦 魇 潜 伏", "Whispers from the Deep"},
        {39.99, "神 智 摇 曳", "Sanity Flickers"},
        {20, "神 智 摇 曳", "Sanity Flickers"},
        {19.99, "黑 潮 已 至", "The Black Tide Claims You"},
        {-3, "黑 潮 已 至", "The Black Tide Claims You"},
        {std::numeric_limits<double>::quiet_NaN(), "黑 潮 已 至", "The Black Tide Claims You"},
    };
    for (const auto& [san, zh, en] : cases) {
        const SanCardModel::Headline h = SanCardModel::headline(san);
        EXPECT_EQ(h.zh, QString::fromUtf8(zh)) << san;
        EXPECT_EQ(h.en, QString::fromUtf8(en)) << san;
    }
    EXPECT_EQ(SanCardModel::stateLabel(sanStateFor(75)), QStringLiteral("Lucid"));
    EXPECT_EQ(SanCardModel::headline(75).en, QStringLiteral("The Veil Thins"));
    EXPECT_EQ(SanCardModel::stateLabel(SanState::caution), QStringLiteral("Wavering"));
    EXPECT_EQ(SanCardModel::stateLabel(SanState::low), QStringLiteral("Troubled"));
    EXPECT_EQ(SanCardModel::stateLabel(SanState::critical), QStringLiteral("Unraveling"));
}

// The immersion clock is HH:MM:SS of today's active seconds; hours do not wrap at a day.
TEST(SanCardModelTest, ImmersionClockText)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {-5, "00:00:00"},
    };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(SanCardModel::immersionClock(s), QString::fromLatin1(text)) << s;
}

// The orb's number: SAN rounded half away from zero, 72.5 reads 73 and 72.49 reads 72.
TEST(SanCardModelTest, ReadoutRounding)
{
    EXPECT_EQ(SanMath::roundedSan(72.5), 73);
    EXPECT_EQ(SanMath::roundedSan(72.49), 72);
    EXPECT_EQ(SanMath::roundedSan(0.5), 1);
}

} // namespace
} // namespace velmora
