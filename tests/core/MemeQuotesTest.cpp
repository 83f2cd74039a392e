#include "core/MemeQuotes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using namespace MemeQuotes;

// Headlines rotate every 5 minutes within the SAN band; from the first hour on every third slot
// is the hours text.
TEST(MemeQuotesHeadline, RotatesByMinutesAndBand)
{
    const struct {
        int minutes;
        double san;
        const char16_t* expected;
    } cases[] = {
        {0, 85, u"调查员，污染浓度上升。"},
        {4, 85, u"调查员，污染浓度上升。"},
        {5, 85, u"现实感正在减弱。"},
        {9, 85, u"现实感正在减弱。"},
        {10, 85, u"检测到精神污染读数攀升。"},
        {14, 85, u"检测到精神污染读数攀升。"},
        {15, 85, u"调查员，污染浓度上升。"},
        {0, 70, u"调查员，污染浓度上升。"},
        {0, 69.99, u"检测到高浓度精神污染。"},
        {0, 40, u"检测到高浓度精神污染。"},
        {0, 39.99, u"系统检测到灵魂离线。"},
        {-7, 85, u"调查员，污染浓度上升。"},
        {-100, 10, u"系统检测到灵魂离线。"},
        {60, 85, u"你已经连续摄入 1 小时碎片信息。"},
        {64, 10, u"你已经连续摄入 1 小时碎片信息。"},
        {65, 50, u"你的大脑奖励系统已过载。"},
        {70, 50, u"现实感正在快速流失。"},
        {75, 50, u"你已经连续摄入 1 小时碎片信息。"},
        {120, 50, u"你已经连续摄入 2 小时碎片信息。"},
        {45, 50, u"检测到高浓度精神污染。"},
        {0, std::numeric_limits<double>::quiet_NaN(), u"系统检测到灵魂离线。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strongAlertHeadline(c.minutes, c.san), QString::fromUtf16(c.expected))
            << c.minutes << " min at SAN " << c.san;
}

// The second line names the rounded SAN and either the application or the screen.
TEST(MemeQuotesMessage, NamesApplicationOrScreen)
{
    EXPECT_EQ(strongAlertMessage(30, QStringLiteral("微信"), 25.5),
              QStringLiteral("系统检测到灵魂离线。\n当前 SAN 26，「微信」累计已达 30 分钟。"));
    EXPECT_EQ(strongAlertMessage(30, std::nullopt, 25.5),
              QStringLiteral("系统检测到灵魂离线。\n当前 SAN 26，屏幕凝视累计已达 30 分钟。"));
    EXPECT_EQ(strongAlertMessage(30, QString(), 25.5),
              QStringLiteral("系统检测到灵魂离线。\n当前 SAN 26，屏幕凝视累计已达 30 分钟。"));
    // Halves round away from zero, below as well as above.
    EXPECT_TRUE(strongAlertMessage(0, std::nullopt, 72.5).contains(QStringLiteral("SAN 73，")));
    EXPECT_TRUE(strongAlertMessage(0, std::nullopt, 72.49).contains(QStringLiteral("SAN 72，")));
}

// A SAN that is not finite (or out of any integer range) is shown at the scale's ends, never
// converted to an integer unchecked.
TEST(MemeQuotesMessage, NonFiniteSanIsShownAtTheScaleEnds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(strongAlertMessage(0, std::nullopt, nan),
              QStringLiteral("系统检测到灵魂离线。\n当前 SAN 0，屏幕凝视累计已达 0 分钟。"));
    EXPECT_TRUE(strongAlertMessage(0, std::nullopt, inf).contains(QStringLiteral("SAN 100，")));
    EXPECT_TRUE(strongAlertMessage(0, std::nullopt, -inf).contains(QStringLiteral("SAN 0，")));
    EXPECT_TRUE(strongAlertMessage(0, std::nullopt, 1e300).contains(QStringLiteral("SAN 100，")));
    EXPECT_TRUE(strongAlertMessage(0, std::nullopt, -1e300).contains(QStringLiteral("SAN 0，")));
}

// Only the four daily identifiers, matched exactly, give a quote.
TEST(MemeQuotesQuote, KnowsOnlyTheDailyIdentifiers)
{
    EXPECT_EQ(quote(QStringLiteral("MEME_DAILY_LOW")), QStringLiteral("建议减少无意义信息摄入，防止 SAN 继续狂掉。"));
    EXPECT_EQ(quote(QStringLiteral("MEME_DAILY_STABLE")), QStringLiteral("今天你和现实世界保持了礼貌性的联系。"));
    EXPECT_EQ(quote(QStringLiteral("MEME_DAILY_CAUTION")), QStringLiteral("你的大脑奖励系统正在被反复敲门。"));
    EXPECT_EQ(quote(QStringLiteral("MEME_DAILY_CRITICAL")), QStringLiteral("调用紧急光照——你今天与现实的接触几乎为零。"));
    EXPECT_EQ(quote(QStringLiteral("meme_daily_low")), std::nullopt);
    EXPECT_EQ(quote(QString()), std::nullopt);
    EXPECT_EQ(quote(QStringLiteral("MEME_DAILY_LOW ")), std::nullopt);
}

// A one-text tier always answers its text; a longer tier never repeats a text twice in a row.
TEST(MemeQuotesRandom, NeverRepeatsWithinATier)
{
    QRandomGenerator generator(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(random(Tier::dailyCaution, generator), QStringLiteral("你的大脑奖励系统正在被反复敲门。"));
    for (Tier tier : {Tier::lightReminder, Tier::dailyStable}) {
        std::optional<QString> previous = random(tier, generator);
        ASSERT_TRUE(previous.has_value());
        for (int i = 0; i < 200; ++i) {
            const auto next = random(tier, generator);
            ASSERT_TRUE(next.has_value());
            EXPECT_TRUE(texts(tier).contains(*next));
            EXPECT_NE(*next, *previous);
            previous = next;
        }
    }
}

// Reminder tiers switch at 60 and 40; NaN reads as the strongest.
TEST(MemeQuotesReminderTier, SwitchesAtSixtyAndForty)
{
    EXPECT_EQ(reminderTier(60), Tier::lightReminder);
    EXPECT_EQ(reminderTier(59.9), Tier::mediumReminder);
    EXPECT_EQ(reminderTier(40), Tier::mediumReminder);
    EXPECT_EQ(reminderTier(39.9), Tier::strongReminder);
    EXPECT_EQ(reminderTier(std::numeric_limits<double>::quiet_NaN()), Tier::strongReminder);
}

} // namespace
} // namespace velmora
