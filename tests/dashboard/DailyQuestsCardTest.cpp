// The daily quests card: each row's look, status and pills for the state of its quest, the
// hover hand-off between rows' buttons, and the rows where the card lays them out.
#include "dashboard/DailyQuestsCard.h"
#include "dashboard/QuestCardModel.h"
#include "dashboard/QuestPill.h"
#include "dashboard/V3QuestsListView.h"
#include "platform/fake/FakeClock.h"
#include "ui_kit/V3BarRow.h"
#include "ui_kit/V3Palette.h"

#include "../ui_kit/RenderHelpers.h"

#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace QuestCardModel;

class QuestCardTest : public ::testing::Test
{
protected:
    QuestCardTest() { clock.set(1741341600); }

    FakeClock clock;
    double relieved = 0;
    int potionsUsed = 0;
    RitualBook book{clock, RitualBook::Actions{[this](double p) { relieved += p; }, [this] { ++potionsUsed; }}};
};

// Row states and their buttons, quest by quest.
TEST_F(QuestCardTest, RowStatesAndButtons)
{
    const double now = clock.now();
    book.startRitual(RitualQuest::meditation);       // running, just begun
    book.startRitual(RitualQuest::breath478);         // running past a quarter
    book.startRitualAction(RitualQuest::windowGaze);  // finished with a gain
    clock.advance(80);
    book.finishRitual(RitualQuest::windowGaze);
    clock.set(now);
    book.startRitual(RitualQuest::meditation);

    const struct
    {
        RitualQuest quest;
        double at;
        int potions;
        bool running;
        const char* status;
        std::vector<Pill> pills;
    } cases[] = {
        {RitualQuest::farsight2020, now, 3, false, " ", {{PillKind::start, QStringLiteral("开 始"), true}}},
        {RitualQuest::windowGaze, now, 3, false, "+0.8 SAN", {{PillKind::start, QStringLiteral("开 始"), true}}},
        {RitualQuest::meditation, now + 0.5, 3, true, " ",
         {{PillKind::cancel, QStringLiteral("取 消"), true}, {PillKind::finishTooEarly, QStringLiteral("结 束"), false}}},
        {RitualQuest::breath478, now + 15, 3, true, " ",
         {{PillKind::cancel, QStringLiteral("取 消"), true}, {PillKind::finish, QStringLiteral("结 束"), true}}},
        {RitualQuest::usePotion, now, 3, false, "3/3", {{PillKind::use, QStringLiteral("使 用"), true}}},
        {RitualQuest::usePotion, now, 0, false, "0/3", {{PillKind::usedUp, QStringLiteral("已 用 完"), false}}},
    };
    for (const auto& c : cases) {
        const QuestRowState row = questRow(book, c.quest, c.at, c.potions);
        EXPECT_EQ(row.running, c.running) << RitualQuests::rawValue(c.quest).toStdString();
        EXPECT_EQ(row.status, QString::fromUtf8(c.status)) << RitualQuests::rawValue(c.quest).toStdString();
        EXPECT_EQ(row.pills, c.pills) << RitualQuests::rawValue(c.quest).toStdString();
    }
    const QuestRowState early = questRow(book, RitualQuest::meditation, now + 0.5, 3);
    EXPECT_EQ(early.clockText, QStringLiteral("00:00"));
    EXPECT_NEAR(early.progress, 0.5 / 300, 1e-12);
    const QuestRowState late = questRow(book, RitualQuest::breath478, now + 4500, 3);
    EXPECT_EQ(late.clockText, QStringLiteral("75:00")) << "the clock keeps counting";
    EXPECT_DOUBLE_EQ(late.progress, 1);

    // Starting again clears the last gain at once.
    book.startRitualAction(RitualQuest::windowGaze);
    EXPECT_EQ(questRow(book, RitualQuest::windowGaze, now, 3).status, QStringLiteral(" "));
}

TEST_F(QuestCardTest, PillLooksAndHover)
{
    EXPECT_TRUE(canHighlight(PillKind::start));
    EXPECT_FALSE(canHighlight(PillKind::cancel));
    EXPECT_FALSE(canHighlight(PillKind::finishTooEarly));
    const PillLook lit = pillLook(PillKind::use, true);
    EXPECT_NEAR(lit.fill.alphaF(), V3Palette::purpleLight().alphaF() * 0.45, 1e-3);
    EXPECT_DOUBLE_EQ(lit.strokeWidth, 1.3);
    EXPECT_TRUE(lit.glow);
    EXPECT_EQ(pillLook(PillKind::usedUp, false).text, V3Palette::inkMuted());

    Hover hover;
    hover.enter(RitualQuest::farsight2020);
    hover.enter(RitualQuest::breath478);
    hover.leave(RitualQuest::farsight2020); // the older row's leave comes late
    EXPECT_EQ(hover.quest(), RitualQuest::breath478);
    hover.leave(RitualQuest::breath478);
    EXPECT_FALSE(hover.quest());
}

class DailyQuestsCardTest : public QuestCardTest
{
protected:
    DailyQuestsCardTest()
    {
        card = std::make_unique<DailyQuestsCard>(
            book, clock, DailyQuestsCard::Sources{[this] { return counters; }, [this] { return potions; }});
        card->resize(400, 700);
        book.captureBaselines({});
    }

    QImage render() { return test::renderWidget(*card); }

    AwayCounters counters;
    int potions = 3;
    std::unique_ptr<DailyQuestsCard> card;
};

// The rows stand one under the other, 10 apart, each painted with its state's fill.
TEST_F(DailyQuestsCardTest, RowsWhereTheCardPutsThem)
{
    book.startRitual(RitualQuest::stretchWalk);
    card->refresh();
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    const QImage image = render();

    QList<QWidget*> rows = {card->realityRow()};
    for (RitualQuest q : RitualQuests::allCases())
        rows.append(card->questRow(q));
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom() + 1 + 10);
    for (RitualQuest q : RitualQuests::allCases()) {
        QuestRowView* row = card->questRow(q);
        const QPoint probe = row->mapTo(card.get(), QPoint(row->width() / 2, 4));
        const QColor expected = questRowLook(q == RitualQuest::stretchWalk).fill;
        EXPECT_TRUE(test::near(test::at(image, probe.x(), probe.y()), expected, 8))
            << RitualQuests::rawValue(q).toStdString() << " " << testing::PrintToString(test::at(image, probe.x(), probe.y()));
    }
    EXPECT_TRUE(card->isTicking());
    card->hide();
    EXPECT_FALSE(card->isTicking()) << "no redraws for a hidden card";
}

// Pills act on the book; a pill replaced by its own click goes without harm.
TEST_F(DailyQuestsCardTest, PillsActOnTheBook)
{
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    QuestRowView* row = card->questRow(RitualQuest::farsight2020);
    ASSERT_EQ(row->pills().size(), 1);
    QTest::mouseClick(row->pills()[0], Qt::LeftButton);
    EXPECT_TRUE(book.isRunning(RitualQuest::farsight2020));
    ASSERT_EQ(row->pills().size(), 2);
    EXPECT_FALSE(row->pills()[1]->isEnabled()) << "too early to end";
    clock.advance(30);
    card->refresh();
    ASSERT_TRUE(row->pills()[1]->isEnabled());
    QTest::mouseClick(row->pills()[1], Qt::LeftButton);
    EXPECT_FALSE(book.isRunning(RitualQuest::farsight2020));
    EXPECT_NEAR(relieved, 2.5, 1e-9);
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("+3 SAN"));

    QuestRowView* potion = card->questRow(RitualQuest::usePotion);
    QTest::mouseClick(potion->pills()[0], Qt::LeftButton);
    EXPECT_EQ(potionsUsed, 1);
    potions = 0;
    card->refresh();
    EXPECT_EQ(potion->statusLabel()->text(), QStringLiteral("0/3"));
    EXPECT_FALSE(potion->pills()[0]->isEnabled());
}

// Entering one row's buttons and then another's lights only the second; the reality row
// brightens anywhere over it.
TEST_F(DailyQuestsCardTest, HoverHandOff)
{
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    QWidget* first = card->questRow(RitualQuest::farsight2020)->buttons();
    QWidget* second = card->questRow(RitualQuest::meditation)->buttons();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(first, &enter);
    QCoreApplication::sendEvent(second, &enter);
    QCoreApplication::sendEvent(first, &leave);
    EXPECT_EQ(card->hoveringRitual(), RitualQuest::meditation);
    EXPECT_TRUE(card->questRow(RitualQuest::meditation)->pills()[0]->isHighlighted());
    EXPECT_FALSE(card->questRow(RitualQuest::farsight2020)->pills()[0]->isHighlighted());
    QCoreApplication::sendEvent(second, &leave);
    EXPECT_FALSE(card->hoveringRitual());

    RealityRowView* reality = card->realityRow();
    QEvent away(QEvent::Leave);
    QCoreApplication::sendEvent(reality, &away);
    ASSERT_FALSE(card->isHoveringRealityRow());
    const QPoint corner = reality->mapTo(card.get(), QPoint(reality->width() / 2, 3));
    const QColor before = test::at(render(), corner.x(), corner.y());
    // Over the row's padding, not its texts.
    const QPointF inside(reality->width() / 2.0, 3);
    QEnterEvent over(inside, QPointF(reality->mapTo(card.get(), inside.toPoint())), QPointF());
    QCoreApplication::sendEvent(reality, &over);
    ASSERT_TRUE(card->isHoveringRealityRow());
    const QColor after = test::at(render(), corner.x(), corner.y());
    EXPECT_TRUE(test::near(after, realityRowFill(true), 8)) << testing::PrintToString(after);
    EXPECT_FALSE(test::near(before, after, 3));
}

TEST_F(DailyQuestsCardTest, RealityRowCountsTimeAway)
{
    counters = {120, 60, 0};
    card->refresh();
    EXPECT_EQ(card->realityRow()->gainLabel()->text(), QStringLiteral("+1 SAN"));
    EXPECT_EQ(card->realityRow()->durationLabel()->text(), QStringLiteral("03:00"));
}

// The stand-alone quest list: rows in order, the overall bar clamped, its text kept.
TEST(QuestsListViewTest, RowsAndOverallBar)
{
    using Q = V3QuestRow::Quest;
    V3QuestsListView list({Q{QStringLiteral("a"), QStringLiteral("远眺"), QStringLiteral("看远处"), V3QuestRow::State::done,
                             QStringLiteral("+5")},
                           Q{QStringLiteral("b"), QStringLiteral("冥想"), QStringLiteral("让意识归位"),
                             V3QuestRow::State::pending, QStringLiteral("+15")}},
                          1.4, QStringLiteral("1 / 2"));
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[0]->quest().id, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(list.overallBar()->progress(), 1);
    EXPECT_EQ(V3QuestRow::look(V3QuestRow::State::done).accent, V3Palette::teal());
    V3QuestsListView empty({}, -0.2, QStringLiteral("0 / 0"));
    EXPECT_TRUE(empty.rows().isEmpty());
    EXPECT_DOUBLE_EQ(empty.overallBar()->progress(), 0);
    list.resize(360, list.sizeHint().height());
    const QImage image = test::renderWidget(list);
    const QRect first = list.rows()[0]->geometry();
    const QColor fill = test::at(image, first.center().x(), first.top() + 3);
    EXPECT_TRUE(test::near(fill, V3QuestRow::look(V3QuestRow::State::done).fill, 12)) << "premultiplied at a low opacity" << testing::PrintToString(fill);
}

} // namespace
} // namespace velmora
