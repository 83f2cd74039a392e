// The rituals and the potion: start, cancel and end rules, rewards, texts and the away estimate.
#include "dashboard/RitualBook.h"

#include "platform/fake/FakeClock.h"
#include "support/ScopedEnv.h"

#include <QDateTime>
#include <QList>

#include <gtest/gtest.h>

namespace velmora {
namespace {

double at(const char* iso)
{
    return double(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch());
}

class RitualBookTest : public ::testing::Test
{
protected:
    // Starts a ritual, lets `seconds` pass and ends it.
    void run(RitualQuest quest, double seconds)
    {
        book.startRitualAction(quest);
        clock.advance(seconds);
        book.finishRitual(quest);
    }

    test::ScopedTimeZone zone{"UTC"};
    FakeClock clock{at("2026-03-07T10:00:00")};
    QList<double> relieved;
    int potions = 0;
    RitualBook book{clock, RitualBook::Actions{[this](double p) { relieved.append(p); }, [this] { ++potions; }}};
};

// The reward is progress x maxReward from a quarter done (a quarter counts); a moment less
// earns nothing. Either way the ritual stops running.
TEST_F(RitualBookTest, QuarterThreshold)
{
    run(RitualQuest::meditation, 75);
    ASSERT_EQ(relieved.size(), 1);
    EXPECT_DOUBLE_EQ(relieved[0], 0.25 * 15);
    EXPECT_EQ(book.lastGain(RitualQuest::meditation), 3.75);
    EXPECT_FALSE(book.isRunning(RitualQuest::meditation));

    run(RitualQuest::breath478, 60 * 0.249);
    EXPECT_EQ(relieved.size(), 1) << "24.9 % earns nothing";
    EXPECT_FALSE(book.lastGain(RitualQuest::breath478));
    EXPECT_FALSE(book.isRunning(RitualQuest::breath478));
}

// Ending long after the duration earns exactly the full reward, never more.
TEST_F(RitualBookTest, RewardIsCappedAtTheDuration)
{
    const std::pair<RitualQuest, double> cases[] = {
        {RitualQuest::farsight2020, 5}, {RitualQuest::breath478, 10}, {RitualQuest::meditation, 15},
        {RitualQuest::windowGaze, 3},   {RitualQuest::stretchWalk, 5},
    };
    for (const auto& [quest, reward] : cases) {
        relieved.clear();
        run(quest, 600);
        ASSERT_EQ(relieved.size(), 1);
        EXPECT_DOUBLE_EQ(relieved[0], reward);
        EXPECT_DOUBLE_EQ(book.progress(quest, clock.now()), 0) << "no longer running";
    }
    book.startRitualAction(RitualQuest::meditation);
    clock.advance(150);
    EXPECT_DOUBLE_EQ(book.progress(RitualQuest::meditation, clock.now()), 0.5);
    EXPECT_DOUBLE_EQ(book.progress(RitualQuest::meditation, clock.now() + 3600), 1);
}

// Cancelling, even past the duration, earns nothing and leaves no last gain; starting again
// removes the last gain at once; several rituals run side by side.
TEST_F(RitualBookTest, CancelAndRestart)
{
    run(RitualQuest::meditation, 150);
    EXPECT_EQ(book.lastGain(RitualQuest::meditation), 7.5);
    book.startRitualAction(RitualQuest::meditation);
    EXPECT_FALSE(book.lastGain(RitualQuest::meditation)) << "cleared at the start, before any end";
    book.startRitualAction(RitualQuest::windowGaze);
    clock.advance(400);
    EXPECT_TRUE(book.isRunning(RitualQuest::meditation));
    EXPECT_TRUE(book.isRunning(RitualQuest::windowGaze));
    book.cancelRitualAction(RitualQuest::meditation);
    EXPECT_FALSE(book.isRunning(RitualQuest::meditation));
    EXPECT_FALSE(book.lastGain(RitualQuest::meditation));
    EXPECT_EQ(relieved.size(), 1);
    book.finishRitual(RitualQuest::meditation);
    EXPECT_EQ(relieved.size(), 1) << "ending a ritual that does not run changes nothing";
    book.finishRitual(RitualQuest::windowGaze);
    EXPECT_EQ(relieved.size(), 2);
}

// The potion is never timed or rewarded here: its button only asks the coordinator.
TEST_F(RitualBookTest, PotionIsNotARitual)
{
    book.startRitualAction(RitualQuest::usePotion);
    EXPECT_FALSE(book.isRunning(RitualQuest::usePotion));
    clock.advance(100);
    book.finishRitual(RitualQuest::usePotion);
    EXPECT_TRUE(relieved.isEmpty());
    EXPECT_DOUBLE_EQ(book.progress(RitualQuest::usePotion, clock.now()), 0);
    book.usePotionAction();
    EXPECT_EQ(potions, 1);
}

// A start time in the future (the clock was set back) gives a negative progress and no reward.
TEST_F(RitualBookTest, ClockSetBack)
{
    book.startRitualAction(RitualQuest::farsight2020);
    clock.advance(-30);
    EXPECT_DOUBLE_EQ(book.progress(RitualQuest::farsight2020, clock.now()), -0.5);
    book.finishRitual(RitualQuest::farsight2020);
    EXPECT_TRUE(relieved.isEmpty());
}

TEST(RitualTextTest, GainText)
{
    const std::pair<double, const char*> cases[] = {
        {7.5, "8"}, {0.8, "0.8"}, {0.96, "1.0"}, {1, "1"}, {2.5, "3"}, {15, "15"}, {0.75, "0.8"}, {0.25, "0.2"},
    };
    for (const auto& [gain, text] : cases)
        EXPECT_EQ(RitualBook::gainText(gain), QString::fromLatin1(text)) << gain;
}

TEST(RitualTextTest, DurationAndRunningClockText)
{
    const std::pair<qint64, const char*> durations[] = {
        {0, "00:00"}, {425, "07:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {3729, "1:02:09"}, {-4, "00:00"},
    };
    for (const auto& [s, text] : durations)
        EXPECT_EQ(RitualBook::durationText(s), QString::fromLatin1(text)) << s;
    const std::pair<double, const char*> clocks[] = {{0, "00:00"}, {59.9, "00:59"}, {4500, "75:00"}, {-3, "00:00"}};
    for (const auto& [s, text] : clocks)
        EXPECT_EQ(RitualBook::runningClockText(s), QString::fromLatin1(text)) << s;
    EXPECT_EQ(RitualBook::awayGainText(0), QStringLiteral("+0 SAN"));
    EXPECT_EQ(RitualBook::awayGainText(2.5), QStringLiteral("+3 SAN"));
}

// Time away counts from the baselines taken once on the page's first appearance: 0.3 SAN a
// minute idle, 0.5 locked, 0.4 with the display asleep; counters below a baseline add nothing.
TEST_F(RitualBookTest, AwayEstimateFromBaselines)
{
    book.captureBaselines({100, 50, 20});
    book.captureBaselines({999, 999, 999}); // a later appearance takes nothing
    EXPECT_EQ(book.awaySecondsSinceBaseline({100, 50, 20}, clock.now()), 0);
    EXPECT_EQ(book.awaySecondsSinceBaseline({160, 170, 80}, clock.now()), 60 + 120 + 60);
    EXPECT_DOUBLE_EQ(book.awaySanGain({160, 170, 80}, clock.now()), 0.3 + 1.0 + 0.4);
    EXPECT_EQ(book.awaySecondsSinceBaseline({10, 40, 0}, clock.now()), 0) << "no negative terms";
}

// The baselines belong to the day they were taken: after midnight, when the core's counters
// start again from 0, the new day's time away counts from 0.
TEST_F(RitualBookTest, BaselinesAcrossMidnight)
{
    clock.set(at("2026-03-07T23:30:00"));
    book.captureBaselines({600, 300, 120});
    EXPECT_EQ(book.awaySecondsSinceBaseline({660, 300, 120}, clock.now()), 60);
    clock.set(at("2026-03-08T00:10:00"));
    EXPECT_EQ(book.awaySecondsSinceBaseline({120, 60, 0}, clock.now()), 180);
    EXPECT_DOUBLE_EQ(book.awaySanGain({120, 60, 0}, clock.now()), 2 * 0.3 + 1 * 0.5);
    EXPECT_EQ(book.baselinesFor(clock.now()).idle, 0);
}

TEST(RitualQuestTest, TableAndRawValues)
{
    const auto all = RitualQuests::allCases();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all.front(), RitualQuest::farsight2020);
    EXPECT_EQ(all.back(), RitualQuest::usePotion);
    for (RitualQuest q : all)
        EXPECT_EQ(RitualQuests::fromRaw(RitualQuests::rawValue(q)), q);
    EXPECT_FALSE(RitualQuests::fromRaw(QStringLiteral("Meditation")));
    EXPECT_EQ(RitualQuests::title(RitualQuest::farsight2020), QStringLiteral("远眺 \u00B7 20-20-20"));
    EXPECT_EQ(RitualQuests::icon(RitualQuest::breath478), QStringLiteral("lungs.fill"));
    EXPECT_EQ(RitualQuests::duration(RitualQuest::stretchWalk), 300.0);
    EXPECT_EQ(RitualQuests::maxReward(RitualQuest::meditation), 15.0);
    EXPECT_FALSE(RitualQuests::duration(RitualQuest::usePotion));
    EXPECT_FALSE(RitualQuests::maxReward(RitualQuest::usePotion));
}

} // namespace
} // namespace velmora
